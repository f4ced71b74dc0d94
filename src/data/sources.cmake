set(KELVO_DATA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flyers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/levels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_model.cpp
)
kelvo_library(kelvo_data SOURCES ${KELVO_DATA_SOURCES} DEPS kelvo_app)
