#!/bin/sh
# Validates the built LV2 bundle's descriptions against the LV2 vocabularies
# Debian installs (lv2_validate from lv2-dev, which runs sordi's
# sord_validate). lv2_validate splits its arguments at spaces, so it reads a
# copy of the descriptions in a folder whose path has none. Any error fails.
set -eu
command -v lv2_validate >/dev/null 2>&1 || { echo "FAIL: lv2_validate is missing (scripts/setup installs lv2-dev and sordi)"; exit 1; }
[ -f "$1/manifest.ttl" ] || { echo "FAIL: no manifest.ttl in $1"; exit 1; }

work="$(mktemp -d /tmp/orvane-lv2-validate.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/orvane-corlith.lv2"
cp "$1"/*.ttl "$work/orvane-corlith.lv2/"
cd "$work/orvane-corlith.lv2"

rc=0
out="$(lv2_validate ./*.ttl 2>&1)" || rc=$?
echo "$out" | grep -v '^Skipping file'
summary="$(echo "$out" | grep '^Found [0-9]* errors' || true)"
[ -n "$summary" ] || { echo "FAIL: lv2_validate printed no summary"; exit 1; }
errors="$(echo "$summary" | cut -d' ' -f2)"
if [ "$rc" -ne 0 ] || [ "$errors" != 0 ] || echo "$out" | grep -q '^error:'; then
  echo "FAIL: lv2_validate reports errors (exit status $rc)"; exit 1
fi
echo "LV2 descriptions valid: $summary"
