# Which library may stand on which. Each library has a rank; a library links
# only libraries of a lower rank, so no library reaches one above it. The
# estimate core stands on the connection alone and reaches no window toolkit,
# not even through the libraries below it.
set(ORVIN_LAYERS
  orvin_text=0 orvin_json=0
  orvin_appbase=1
  orvin_app=2 orvin_db=2
  orvin_core=3
  orvin_grid=4 orvin_controls=4 orvin_graph=4 orvin_signin=4 orvin_deploy=4
  orvin_send=5
  orvin_print=6
  orvin_estimate=7 orvin_admin=7)
# Libraries the core may not reach, directly or through another: a window
# toolkit.
set(ORVIN_CORE_FORBIDDEN Qt6::Widgets Qt6::PrintSupport Qt6::Charts)

# Writes every layered library's direct links to `file`, for the check at
# test time (cmake -P cmake/checklayers.cmake).
function(orvin_write_link_graph file)
  set(text "")
  foreach(entry ${ORVIN_LAYERS})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 lib)
    if(TARGET ${lib})
      get_target_property(links ${lib} LINK_LIBRARIES)
      if(NOT links)
        set(links "")
      endif()
      string(APPEND text "set(ORVIN_LINKS_${lib} \"${links}\")\n")
    endif()
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
