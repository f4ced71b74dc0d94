# Ad service bridge, ad pacing, publisher services and their desktop emulation.
set(KELVO_SERVICES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ad_sdk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ad_pacing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/publisher_sdk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services_components.cpp
)
kelvo_library(kelvo_services SOURCES ${KELVO_SERVICES_SOURCES} DEPS kelvo_app kelvo_bridge kelvo_netio)
