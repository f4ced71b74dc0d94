# The game-server client: request queue, transport and commands.
set(KELVO_GAMENET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/net_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net_components.cpp
)
kelvo_library(kelvo_gamenet SOURCES ${KELVO_GAMENET_SOURCES} DEPS kelvo_data kelvo_app kelvo_netio ZLIB::ZLIB)
