# Helpers shared by every folder's CMakeLists.txt.
#
# quorin_add_library(<name> HALF host|logic [SOURCES files...] [GLOB dir...] [DEPS targets...])
#   Makes the static library q_<name> from the listed sources and from every *.cpp under the
#   GLOB folders (picked up again at build time, so adding a file needs no CMake edit).
#   Host libraries form libquorin_host.so; logic libraries form libquorin_logic.so, the
#   replaceable module, which is built with hidden visibility and -fno-gnu-unique so that a
#   second load of the module gets its own statics.
#
# quorin_add_test(<name> [GLOB dir...] [SOURCES files...] DEPS targets... [ARGS args...])
#   One GoogleTest executable test_<name>, registered with CTest (run with the ARGS). Its main is
#   the common one (tests/support/main), which resets the process state around each test.

#
# quorin_sanitizer_environment(tests...)
#   In the address-sanitizer build, the tests stop at the first undefined-behaviour report and
#   fail, the report carrying its stack (by default the report is printed and the program goes
#   on, so the test would pass). Every test of the project is given it; the helpers below do so.
#
# quorin_add_host_program(<name> SOURCES files...)
#   A program that links libquorin_host.so: its code is built as the object library
#   <name>_objects, so that the host library's export list (below) sees what it uses.
#
# libquorin_host.so exports only the symbols that the logic module and the host programs use
# (cmake/host_exports.sh writes the version script from their objects at every build): the
# dynamic linker then has a few hundred symbols to bind at start-up instead of thousands. A
# logic module built later against this host can use no other host symbol.

# Shared libraries resolve every symbol at their link, except in the fuzzing build: clang links
# the sanitizer and coverage runtimes into the programs alone, and the libraries take those
# symbols from the program that loads them.
function(quorin_no_undefined target)
  if(NOT QUORIN_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

set_property(GLOBAL PROPERTY QUORIN_HOST_LIBS "")
set_property(GLOBAL PROPERTY QUORIN_LOGIC_LIBS "")
set_property(GLOBAL PROPERTY QUORIN_HOST_PROGRAMS "")

function(quorin_sanitizer_environment)
  if(QUORIN_ASAN)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  endif()
endfunction()

function(quorin_add_library name)
  cmake_parse_arguments(A "" "HALF" "SOURCES;GLOB;DEPS" ${ARGN})
  set(srcs ${A_SOURCES})
  foreach(dir ${A_GLOB})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(q_${name} STATIC ${srcs})
  target_include_directories(q_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(q_${name} PUBLIC ${A_DEPS})
  if(A_HALF STREQUAL "logic")
    set_target_properties(q_${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                              VISIBILITY_INLINES_HIDDEN ON)
    target_compile_options(q_${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
    set_property(GLOBAL APPEND PROPERTY QUORIN_LOGIC_LIBS q_${name})
  elseif(A_HALF STREQUAL "host")
    set_property(GLOBAL APPEND PROPERTY QUORIN_HOST_LIBS q_${name})
  else()
    message(FATAL_ERROR "quorin_add_library(${name}): HALF must be host or logic")
  endif()
endfunction()

# Third-party libraries that the given q_ libraries link, without the q_ libraries themselves.
function(quorin_external_deps out)
  set(result "")
  foreach(lib ${ARGN})
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      foreach(d ${deps})
        if(NOT d MATCHES "^q_")
          list(APPEND result ${d})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(quorin_assemble_halves)
  get_property(host GLOBAL PROPERTY QUORIN_HOST_LIBS)
  get_property(logic GLOBAL PROPERTY QUORIN_LOGIC_LIBS)

  # Static forms, for the tests.
  add_library(quorin_host_static INTERFACE)
  target_link_libraries(quorin_host_static INTERFACE ${host})
  add_library(quorin_logic_static INTERFACE)
  target_link_libraries(quorin_logic_static INTERFACE ${logic} quorin_host_static)

  # Shared forms: each half holds the objects of its own libraries and nothing of the other.
  set(host_objs "")
  foreach(lib ${host})
    list(APPEND host_objs $<TARGET_OBJECTS:${lib}>)
  endforeach()
  quorin_external_deps(host_ext ${host})
  add_library(quorin_host SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp ${host_objs})
  target_link_libraries(quorin_host PUBLIC ${host_ext})
  target_include_directories(quorin_host PUBLIC ${PROJECT_SOURCE_DIR})
  quorin_no_undefined(quorin_host)

  set(logic_objs "")
  foreach(lib ${logic})
    list(APPEND logic_objs $<TARGET_OBJECTS:${lib}>)
  endforeach()
  quorin_external_deps(logic_ext ${logic})
  add_library(quorin_logic SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp ${logic_objs})
  target_link_libraries(quorin_logic PRIVATE quorin_host ${logic_ext})
  set_target_properties(quorin_logic PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(quorin_logic PRIVATE -Wl,-Bsymbolic)
  quorin_no_undefined(quorin_logic)

  # The export list is made once every folder, app/ included, has declared its targets.
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorin_host_exports)
endfunction()

function(quorin_add_host_program name)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  add_library(${name}_objects OBJECT ${A_SOURCES})
  # The headers and flags of the host half, without a dependency on its link (whose export list
  # is made from these very objects).
  target_link_libraries(${name}_objects PRIVATE quorin_host_static)
  add_executable(${name} $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name} PRIVATE quorin_host)
  set_property(GLOBAL APPEND PROPERTY QUORIN_HOST_PROGRAMS ${name}_objects)
endfunction()

# The version script of libquorin_host.so, from the objects of the host half, the logic half and
# the host programs.
function(quorin_host_exports)
  get_property(host GLOBAL PROPERTY QUORIN_HOST_LIBS)
  get_property(logic GLOBAL PROPERTY QUORIN_LOGIC_LIBS)
  get_property(logic_users GLOBAL PROPERTY QUORIN_LOGIC_USERS)
  list(APPEND logic ${logic_users})
  get_property(programs GLOBAL PROPERTY QUORIN_HOST_PROGRAMS)
  set(dir ${CMAKE_BINARY_DIR}/host_exports)
  foreach(kind host logic programs)
    set(objects "")
    foreach(lib ${${kind}})
      list(APPEND objects $<TARGET_OBJECTS:${lib}>)
    endforeach()
    file(GENERATE OUTPUT ${dir}/${kind}_objects.txt CONTENT "$<JOIN:${objects},\n>\n")
    set(${kind}_objects ${objects})
  endforeach()
  set(map ${dir}/libquorin_host.map)
  add_custom_command(
    OUTPUT ${map}
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/host_exports.sh ${CMAKE_NM} ${map}
            ${dir}/host_objects.txt ${dir}/logic_objects.txt ${dir}/programs_objects.txt
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/host_exports.sh ${dir}/host_objects.txt ${dir}/logic_objects.txt
            ${dir}/programs_objects.txt ${host_objects} ${logic_objects} ${programs_objects}
    COMMENT "Listing the symbols libquorin_host.so exports"
    VERBATIM)
  add_custom_target(quorin_host_exports DEPENDS ${map})
  add_dependencies(quorin_host quorin_host_exports)
  target_link_options(quorin_host PRIVATE -Wl,--version-script=${map})
  set_property(TARGET quorin_host APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# quorin_add_host_test(<name> SOURCES files... [DEPS targets...] [PARTS part filter ...])
#   A test that links libquorin_host.so like the application (one engine shared with a loaded
#   logic module); its objects count for the host's export list like a host program's.
#   PARTS runs the program as several tests instead of one, <name>_<part> running the cases of
#   its gtest filter, never two at once: each process then holds only the loaded modules of its
#   own cases (a loaded module stays mapped until the process ends).
function(quorin_add_host_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PARTS" ${ARGN})
  add_library(test_${name}_objects OBJECT ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/main/test_main.cpp)
  target_link_libraries(test_${name}_objects PRIVATE quorin_host_static GTest::gtest GTest::gmock)
  target_include_directories(test_${name}_objects PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QUORIN_HOST_PROGRAMS test_${name}_objects)
  add_executable(test_${name} $<TARGET_OBJECTS:test_${name}_objects>)
  target_link_libraries(test_${name} PRIVATE quorin_host ${A_DEPS} GTest::gtest GTest::gmock Threads::Threads)
  if(NOT A_PARTS)
    add_test(NAME ${name} COMMAND test_${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600
                         ENVIRONMENT "QUORIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    quorin_sanitizer_environment(${name})
    return()
  endif()
  list(LENGTH A_PARTS count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "quorin_add_host_test(${name}): PARTS takes pairs of a part and a filter")
  endif()
  set(named "")
  while(A_PARTS)
    list(POP_FRONT A_PARTS part filter)
    string(APPEND named ":${filter}")
    add_test(NAME ${name}_${part} COMMAND test_${name} --gtest_filter=${filter})
    set_tests_properties(${name}_${part} PROPERTIES TIMEOUT 600 RESOURCE_LOCK test_${name}
                         ENVIRONMENT "QUORIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    quorin_sanitizer_environment(${name}_${part})
  endwhile()
  # Cases no part names (a suite added later) still run, in a part of their own.
  string(SUBSTRING "${named}" 1 -1 named)
  add_test(NAME ${name}_others COMMAND test_${name} --gtest_filter=-${named})
  set_tests_properties(${name}_others PROPERTIES TIMEOUT 600 RESOURCE_LOCK test_${name}
                       ENVIRONMENT "QUORIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  quorin_sanitizer_environment(${name}_others)
endfunction()

function(quorin_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;GLOB;DEPS;ARGS" ${ARGN})
  set(srcs ${A_SOURCES})
  foreach(dir ${A_GLOB})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} q_test_main GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND test_${name} ${A_ARGS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "QUORIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  quorin_sanitizer_environment(${name})
endfunction()

# quorin_add_fuzz_target(<name> SOURCES files... DEPS targets... [ITERATIONS n] [CORPUS dir])
#   A fuzz target (tests/fuzz/driver/fuzz_target.h): the standalone driver <name>_fuzz, the CI
#   test <name>_fuzz_smoke (the seeds, the files of the corpus folder, then ITERATIONS random
#   mutations), and with -DQUORIN_FUZZ=ON the libFuzzer program <name>_libfuzzer.
function(quorin_add_fuzz_target name)
  cmake_parse_arguments(A "" "ITERATIONS;CORPUS" "SOURCES;DEPS" ${ARGN})
  set(driver ${PROJECT_SOURCE_DIR}/tests/fuzz/driver)
  if(NOT A_ITERATIONS)
    set(A_ITERATIONS 20000)
  endif()
  set(programs ${name}_fuzz)
  add_executable(${name}_fuzz ${driver}/standalone_main.cpp ${driver}/fuzz_common.cpp ${A_SOURCES})
  if(QUORIN_FUZZ)
    list(APPEND programs ${name}_libfuzzer)
    add_executable(${name}_libfuzzer ${driver}/libfuzzer_main.cpp ${driver}/fuzz_common.cpp ${A_SOURCES})
    target_compile_options(${name}_libfuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_libfuzzer PRIVATE -fsanitize=fuzzer)
  endif()
  foreach(program ${programs})
    target_link_libraries(${program} PRIVATE ${A_DEPS} q_engine Threads::Threads)
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${program} PRIVATE QUORIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endforeach()
  set(args --iterations ${A_ITERATIONS} --seed 7 --crash-dir ${CMAKE_CURRENT_BINARY_DIR})
  if(A_CORPUS)
    list(APPEND args --corpus ${A_CORPUS})
  endif()
  add_test(NAME ${name}_fuzz_smoke COMMAND ${name}_fuzz ${args})
  set_tests_properties(${name}_fuzz_smoke PROPERTIES TIMEOUT 120 LABELS fuzz)
  quorin_sanitizer_environment(${name}_fuzz_smoke)
endfunction()
