set(KELVO_RUN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/traffic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world_dressing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_components.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_context.cpp
)
kelvo_library(kelvo_run SOURCES ${KELVO_RUN_SOURCES} DEPS kelvo_data kelvo_app)
