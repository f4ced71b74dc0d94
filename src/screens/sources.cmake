# One source per screen or node family.
set(KELVO_SCREENS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/run_hud.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_panels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_hint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tasks_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/end_popup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_stage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shop_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bank_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arcade_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/achievements_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/leaderboard_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens_components.cpp
)
kelvo_library(kelvo_screens SOURCES ${KELVO_SCREENS_SOURCES} DEPS kelvo_run kelvo_gamenet kelvo_services)
