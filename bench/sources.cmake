# Benchmarks: Google Benchmark binaries, run by hand (never part of the tests).
# The counting allocator is one library every benchmark that counts links.
add_library(kelvo_bench_alloc OBJECT ${CMAKE_CURRENT_LIST_DIR}/alloc_counter.cpp)
kelvo_target_defaults(kelvo_bench_alloc)
add_executable(kelvo_frame_bench ${CMAKE_CURRENT_LIST_DIR}/frame_bench.cpp $<TARGET_OBJECTS:kelvo_bench_alloc>)
kelvo_target_defaults(kelvo_frame_bench)
target_include_directories(kelvo_frame_bench PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kelvo_frame_bench PRIVATE kelvo_app kelvo_headless benchmark::benchmark)

add_executable(kelvo_data_bench ${CMAKE_CURRENT_LIST_DIR}/data_bench.cpp)
kelvo_target_defaults(kelvo_data_bench)
target_compile_definitions(kelvo_data_bench PRIVATE KELVO_RESOURCE_DIR="${PROJECT_SOURCE_DIR}/resources")
target_link_libraries(kelvo_data_bench PRIVATE kelvo_data benchmark::benchmark nlohmann_json::nlohmann_json)
include(${CMAKE_CURRENT_LIST_DIR}/desktop_bench.cmake)

add_executable(kelvo_run_bench ${CMAKE_CURRENT_LIST_DIR}/run_bench.cpp $<TARGET_OBJECTS:kelvo_bench_alloc>)
kelvo_target_defaults(kelvo_run_bench)
target_compile_definitions(kelvo_run_bench PRIVATE KELVO_RESOURCE_DIR="${PROJECT_SOURCE_DIR}/resources")
target_link_libraries(kelvo_run_bench PRIVATE kelvo_game kelvo_headless benchmark::benchmark)

add_executable(kelvo_services_bench ${CMAKE_CURRENT_LIST_DIR}/services_bench.cpp $<TARGET_OBJECTS:kelvo_bench_alloc>)
kelvo_target_defaults(kelvo_services_bench)
target_include_directories(kelvo_services_bench PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kelvo_services_bench PRIVATE kelvo_services benchmark::benchmark)

add_executable(kelvo_frame_count ${CMAKE_CURRENT_LIST_DIR}/frame_count.cpp)
kelvo_target_defaults(kelvo_frame_count)
target_compile_definitions(kelvo_frame_count PRIVATE KELVO_RESOURCE_DIR="${PROJECT_SOURCE_DIR}/resources")
target_link_libraries(kelvo_frame_count PRIVATE kelvo_game kelvo_headless)

add_executable(kelvo_store_frames ${CMAKE_CURRENT_LIST_DIR}/store_frames.cpp)
kelvo_target_defaults(kelvo_store_frames)
target_compile_definitions(kelvo_store_frames PRIVATE KELVO_RESOURCE_DIR="${PROJECT_SOURCE_DIR}/resources")
target_link_libraries(kelvo_store_frames PRIVATE kelvo_game kelvo_headless)

add_executable(kelvo_arcade_bench ${CMAKE_CURRENT_LIST_DIR}/arcade_bench.cpp $<TARGET_OBJECTS:kelvo_bench_alloc>)
kelvo_target_defaults(kelvo_arcade_bench)
target_compile_definitions(kelvo_arcade_bench PRIVATE KELVO_RESOURCE_DIR="${PROJECT_SOURCE_DIR}/resources")
target_link_libraries(kelvo_arcade_bench PRIVATE kelvo_game kelvo_headless benchmark::benchmark)
