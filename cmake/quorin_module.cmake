# The loadable logic module and test builds of it.
#
# quorin_finish_logic_module()
#   Gives libquorin_logic.so its exported entry function (module/entry), built like the
#   rest of the module. Called once the halves are assembled.
#
# quorin_add_module(<target> SOURCES files... [DEFINITIONS defs...])
#   Another build of the module for tests: every logic library's objects plus the given sources,
#   which hold its entry function (QUORIN_MODULE_ENTRY). Linked against libquorin_host.so like the
#   shipped module (hidden visibility, -fno-gnu-unique, -Bsymbolic, no undefined symbols), and
#   without debug information, so that tests pack and load it quickly.

function(quorin_module_options target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
  quorin_no_undefined(${target})
endfunction()

function(quorin_finish_logic_module)
  target_sources(quorin_logic PRIVATE ${PROJECT_SOURCE_DIR}/module/entry/module_entry.cpp)
  target_compile_options(quorin_logic PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

function(quorin_add_module target)
  cmake_parse_arguments(A "" "" "SOURCES;DEFINITIONS" ${ARGN})
  get_property(logic GLOBAL PROPERTY QUORIN_LOGIC_LIBS)
  set(objs "")
  foreach(lib ${logic})
    list(APPEND objs $<TARGET_OBJECTS:${lib}>)
  endforeach()
  quorin_external_deps(ext ${logic})
  # The module's own sources as objects of their own, so that the host's export list sees the
  # host symbols they use.
  add_library(${target}_objects OBJECT ${A_SOURCES})
  set_target_properties(${target}_objects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target}_objects PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  target_include_directories(${target}_objects PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target}_objects PRIVATE ${A_DEFINITIONS})
  target_link_libraries(${target}_objects PRIVATE quorin_logic_static)
  set_property(GLOBAL APPEND PROPERTY QUORIN_LOGIC_USERS ${target}_objects)
  add_library(${target} SHARED $<TARGET_OBJECTS:${target}_objects> ${objs})
  quorin_module_options(${target})
  target_link_libraries(${target} PRIVATE quorin_host ${ext})
  target_link_options(${target} PRIVATE -Wl,--strip-debug)
endfunction()
