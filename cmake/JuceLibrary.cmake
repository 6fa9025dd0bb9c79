# Every JUCE module is compiled exactly once, into vt_juce. The module targets are linked
# PRIVATE (linking them PUBLIC would make every dependent target compile the module sources
# again); their include directories and definitions are re-exported so that project code,
# tests and the application wrapper all see the same configuration.

add_library(vt_juce STATIC)

target_link_libraries(vt_juce
  PRIVATE
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_audio_utils
  PUBLIC
    juce::juce_recommended_config_flags)

target_compile_definitions(vt_juce
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    # JACK beside ALSA. JUCE opens libjack when it scans (dlopen) and needs only its header to
    # build: where no JACK library or server is, the JACK device type lists no device. In a
    # JACK patchbay the program's ports stand under its own name.
    JUCE_JACK=1
    "JUCE_JACK_CLIENT_NAME=\"VURO TORVELLA\""
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

target_include_directories(vt_juce SYSTEM INTERFACE
  $<TARGET_PROPERTY:vt_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(vt_juce INTERFACE
  $<TARGET_PROPERTY:vt_juce,COMPILE_DEFINITIONS>)

# Debian's JUCE carries no codec, zlib or image sources of its own: the module code uses the
# system libraries instead.
pkg_check_modules(VT_SYSTEM_CODECS REQUIRED IMPORTED_TARGET
  flac vorbis vorbisfile vorbisenc ogg zlib libpng libjpeg)
target_link_libraries(vt_juce PUBLIC PkgConfig::VT_SYSTEM_CODECS)

# JUCE's own warnings are not ours to fix.
set_target_properties(vt_juce PROPERTIES CXX_VISIBILITY_PRESET default)
