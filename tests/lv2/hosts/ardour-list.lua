-- Run by ardour7-lua (headless Ardour): loads the plug-in into a session on a
-- dummy backend and prints what Ardour lists of it: the plug-in, its presets
-- and every control with its range.
local uri = "https://halvenor.example/plugins/orvane-corlith"
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
create_session(os.getenv("ORVANE_ARDOUR_SESSION"), "lv2check", 48000)

for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.unique_id == uri then
    print("plugin: " .. info.name .. " by " .. info.creator)
    local presets = 0
    for preset in info:get_presets(false):iter() do
      presets = presets + 1
      print("preset: " .. preset.label)
    end
    print("presets: " .. presets)
  end
end

local track = Session:new_audio_track(2, 2, nil, 1, "t", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local processor = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
track:add_processor_by_index(processor, 0, nil, true)
local automatable = processor:to_automatable()
local controls = 0
for parameter in automatable:all_automatable_params():iter() do
  local control = automatable:automation_control(parameter, false)
  if not control:isnil() then
    local d = control:desc()
    controls = controls + 1
    print(string.format("control: %s %g..%g default %g", d.label, d.lower, d.upper, d.normal))
  end
end
print("controls: " .. controls)
