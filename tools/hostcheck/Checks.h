#pragma once

#include "tools/hosting/PluginSession.h"
#include "tools/hostcheck/Report.h"

#include <functional>
#include <vector>

/** A group of host-side checks. Groups register themselves; Main runs them
    in name order. */
struct CheckGroup
{
    const char* name;
    std::function<void (PluginSession&, Report&)> run;
};

std::vector<CheckGroup>& checkGroups();

struct RegisterChecks
{
    RegisterChecks (const char* name, std::function<void (PluginSession&, Report&)> run);
};
