# The desktop renderer benchmark (needs a display, e.g. under xvfb-run).
if(TARGET kelvo_desktop)
  add_executable(kelvo_desktop_bench ${CMAKE_CURRENT_LIST_DIR}/desktop_bench.cpp $<TARGET_OBJECTS:kelvo_bench_alloc>)
  kelvo_target_defaults(kelvo_desktop_bench)
  target_compile_definitions(kelvo_desktop_bench PRIVATE KELVO_RESOURCE_DIR="${PROJECT_SOURCE_DIR}/resources")
  target_link_libraries(kelvo_desktop_bench PRIVATE kelvo_desktop)
endif()
