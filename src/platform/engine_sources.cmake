set(_p ${CMAKE_CURRENT_LIST_DIR})
set(KELVO_ENGINE_SOURCES
  ${_p}/core/math.cpp
  ${_p}/core/object.cpp
  ${_p}/core/game_object.cpp
  ${_p}/core/component.cpp
  ${_p}/core/fields.cpp
  ${_p}/core/json_doc.cpp
  ${_p}/core/world.cpp
  ${_p}/core/routine.cpp
  ${_p}/core/time_random.cpp
  ${_p}/core/input.cpp
  ${_p}/core/remote_settings.cpp
  ${_p}/core/process_memory.cpp
)
list(APPEND KELVO_ENGINE_SOURCES
  ${_p}/res/resources.cpp
  ${_p}/res/registry.cpp
  ${_p}/res/prefab.cpp
)
list(APPEND KELVO_ENGINE_SOURCES
  ${_p}/core/audio.cpp
  ${_p}/core/render.cpp
  ${_p}/ui/layout.cpp
  ${_p}/ui/ui.cpp
  ${_p}/ui/animation.cpp
  ${_p}/res/engine_components.cpp
)
list(APPEND KELVO_ENGINE_SOURCES ${_p}/physics/triggers.cpp)
