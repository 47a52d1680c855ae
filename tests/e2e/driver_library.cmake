# The end-to-end driver (tests/e2e/driver.cpp) as a library of its own, for the
# programs that operate kestrova.exe from outside: the end-to-end tests, the soak
# test and the benchmark. Included from each directory; the first one defines it.
if(NOT TARGET kestrova_driver)
  add_library(kestrova_driver STATIC ${PROJECT_SOURCE_DIR}/tests/e2e/driver.cpp)
  target_include_directories(kestrova_driver PUBLIC
    ${PROJECT_SOURCE_DIR}/tests/e2e
    ${PROJECT_SOURCE_DIR}/res)
  target_compile_definitions(kestrova_driver PUBLIC UNICODE _UNICODE)
  target_link_libraries(kestrova_driver PUBLIC gdi32 user32)
endif()
