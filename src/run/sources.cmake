set(KELVO_RUN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/traffic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world_dressing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_components.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_counters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bonuses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flyer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runner_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/road_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_controllers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/autopilot.cpp
)
kelvo_library(kelvo_run SOURCES ${KELVO_RUN_SOURCES} DEPS kelvo_data kelvo_app)
