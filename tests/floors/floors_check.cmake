# The floors of the client, checked from the sources: the floors are the client's top folders,
# one folder a floor, in order, and every library stands in its floor's folder; a file may
# include only files of its own library or of a library below it, and a library's DEPS name only
# libraries below it, so no two libraries need each other and no LINK_INTERFACE_MULTIPLICITY is
# needed anywhere. Above the engine, every changeable static data member (not const, not a
# reference, not a door) is registered for the tests' reset by a ProcessState::Kept in its
# header or in the .cpp of the same name.
#   cmake -DSOURCE=<source folder> -P floors_check.cmake
# Fails with one line for every folder that is not its floor, every include or dependency that
# reaches up and every static that is not registered.

cmake_policy(SET CMP0057 NEW)

if(NOT SOURCE)
  message(FATAL_ERROR "floors: give -DSOURCE=<source folder>")
endif()

# The floors from the lowest up: one top folder a floor, and every folder of the client that
# builds a library is a floor (the test, benchmark, tool and program folders stand outside).
# Each floor folder's CMakeLists.txt begins with "# Floor N" (N its place in this list, from 1).
set(floors ondemand engine foundation protocol table_store tables config shell net state services hud
    battle pages module)
set(outside app assets bench cmake scripts tests tools)

# The libraries from the lowest up, floor by floor: a name (q_<name>) and the folders it is built
# from, all in its floor's folder; within a floor, too, a library uses only those before it.
set(libraries
  "ondemand:ondemand/"
  "engine:engine/core/"
  "engine_ui:engine/ui/"
  "engine_world:engine/world/"
  "engine_platform:engine/platform/"
  "foundation_host:foundation/host/,foundation/data/"
  "foundation:foundation/"
  "serializer:protocol/serializer/"
  "proto:protocol/common/,protocol/login/,protocol/chat/,protocol/world_battle/,protocol/shared/"
  "proto_logic:protocol/logic/"
  "proto_registry:protocol/registry/"
  "table_store:table_store/"
  "tables_items:tables/items/"
  "tables_skills:tables/skills/"
  "tables_endless:tables/endless/"
  "config:config/"
  "shell_host:shell/host/"
  "shell_assets:shell/assets/"
  "shell_ui:shell/ui/"
  "shell_update:shell/update/"
  "shell_host_widgets:shell/host_widgets/"
  "shell_widgets:shell/widgets/"
  "shell_ads:shell/ads/"
  "shell_items:shell/items/"
  "net_host:net/host/"
  "net_request:net/request/"
  "net_player:net/player/"
  "state:state/"
  "services:services/"
  "hud:hud/"
  "battle:battle/"
  "pages_login:pages/login/"
  "pages_character:pages/character/"
  "pages_social:pages/social/"
  "module:module/")

set(names "")
set(prefixes "")  # "prefix:rank", the longer prefixes first
set(rank 0)
foreach(entry ${libraries})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 folders)
  list(APPEND names ${name})
  set(rank_of_${name} ${rank})
  string(REPLACE "," ";" folders "${folders}")
  foreach(folder ${folders})
    string(LENGTH "${folder}" length)
    math(EXPR key "1000 - ${length}")
    list(APPEND prefixes "${key}:${folder}:${rank}:${name}")
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
list(SORT prefixes COMPARE NATURAL)

# Sets <out_rank> and <out_name> to the library of a path below the source folder, or to
# nothing when it belongs to none.
function(library_of path out_rank out_name)
  foreach(p ${prefixes})
    string(REPLACE ":" ";" parts "${p}")
    list(GET parts 1 folder)
    string(FIND "${path}" "${folder}" at)
    if(at EQUAL 0)
      list(GET parts 2 r)
      list(GET parts 3 n)
      set(${out_rank} ${r} PARENT_SCOPE)
      set(${out_name} ${n} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out_rank} "" PARENT_SCOPE)
  set(${out_name} "" PARENT_SCOPE)
endfunction()

set(faults "")
set(checked 0)

# One folder a floor: the floors are the client's top folders, each library stands in its
# floor's folder, the libraries go up floor by floor, and each folder's CMake file names its floor.
file(GLOB tops RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(top ${tops})
  if(IS_DIRECTORY "${SOURCE}/${top}" AND EXISTS "${SOURCE}/${top}/CMakeLists.txt" AND NOT top MATCHES "^build"
     AND NOT top IN_LIST outside AND NOT top IN_LIST floors)
    list(APPEND faults "${top}/ builds code but is no floor of floors_check.cmake (nor listed as outside)")
  endif()
endforeach()
set(floor_number 0)
foreach(floor ${floors})
  math(EXPR floor_number "${floor_number} + 1")
  set(floor_of_${floor} ${floor_number})
  if(NOT EXISTS "${SOURCE}/${floor}/CMakeLists.txt")
    list(APPEND faults "the floor ${floor}/ has no folder with a CMakeLists.txt")
    continue()
  endif()
  file(STRINGS "${SOURCE}/${floor}/CMakeLists.txt" first LIMIT_COUNT 1)
  if(NOT first MATCHES "^# Floor ${floor_number}[^0-9]")
    list(APPEND faults "${floor}/CMakeLists.txt does not begin with \"# Floor ${floor_number}\" (its place among the floors)")
  endif()
endforeach()
set(last_floor 0)
foreach(entry ${libraries})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 folders)
  string(REPLACE "," ";" folders "${folders}")
  foreach(folder ${folders})
    string(REGEX REPLACE "/.*$" "" top "${folder}")
    if(NOT DEFINED floor_of_${top})
      list(APPEND faults "the library ${name} is built from ${folder}, in no floor's folder")
    elseif(floor_of_${top} LESS last_floor)
      list(APPEND faults "the library ${name} (${folder}) stands below a library listed before it")
    else()
      set(last_floor ${floor_of_${top}})
    endif()
  endforeach()
endforeach()

# Includes.
set(globs "")
foreach(entry ${libraries})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 1 folders)
  string(REPLACE "," ";" folders "${folders}")
  foreach(folder ${folders})
    list(APPEND globs "${SOURCE}/${folder}*.h" "${SOURCE}/${folder}*.cpp")
  endforeach()
endforeach()
file(GLOB_RECURSE files RELATIVE "${SOURCE}" ${globs})
list(REMOVE_DUPLICATES files)
foreach(file ${files})
  library_of("${file}" file_rank file_lib)
  if(file_rank STREQUAL "")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SOURCE}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" included "${line}")
    library_of("${included}" inc_rank inc_lib)
    if(NOT inc_rank STREQUAL "" AND inc_rank GREATER file_rank)
      list(APPEND faults "${file} (${file_lib}) includes ${included} (${inc_lib}, a floor above)")
    endif()
  endforeach()
endforeach()

# Library dependencies and the multiplicity property.
file(GLOB_RECURSE cmake_files "${SOURCE}/CMakeLists.txt" "${SOURCE}/cmake/*.cmake")
list(FILTER cmake_files EXCLUDE REGEX "/build[^/]*/")
foreach(cmake_file ${cmake_files})
  file(READ "${cmake_file}" text)
  file(RELATIVE_PATH shown "${SOURCE}" "${cmake_file}")
  if(text MATCHES "LINK_INTERFACE_MULTIPLICITY")
    list(APPEND faults "${shown} sets LINK_INTERFACE_MULTIPLICITY (a cycle of libraries)")
  endif()
  # Every quorin_add_library(<name> ... DEPS ...) call, up to its closing parenthesis.
  string(REGEX MATCHALL "quorin_add_library\\([^)]*\\)" calls "${text}")
  foreach(call ${calls})
    if(NOT call MATCHES "^quorin_add_library\\([ \t\r\n]*([A-Za-z0-9_]+)[ \t\r\n]")
      continue()  # the function's own definition and comments
    endif()
    set(name "${CMAKE_MATCH_1}")
    if(NOT DEFINED rank_of_${name})
      list(APPEND faults "${shown}: the library ${name} stands on no floor of floors_check.cmake")
      continue()
    endif()
    string(REGEX MATCHALL "q_[A-Za-z0-9_]+" deps "${call}")
    foreach(dep ${deps})
      string(REGEX REPLACE "^q_" "" dep "${dep}")
      if(DEFINED rank_of_${dep} AND rank_of_${dep} GREATER rank_of_${name})
        list(APPEND faults "${shown}: q_${name} depends on q_${dep}, a library above it")
      endif()
    endforeach()
  endforeach()
endforeach()

# Changeable statics. A file is read with its comments gone, its template arguments folded to "@"
# (so that a type's parentheses do not read as a function's) and ";" as "#" (CMake's list
# separator).
function(read_folded path out)
  file(READ "${path}" text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REPLACE ";" "#" text "${text}")
  set(previous "")
  while(NOT text STREQUAL previous)
    set(previous "${text}")
    string(REGEX REPLACE "<[^<>]*>" "@" text "${text}")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(statics_checked 0)
foreach(file ${files})
  if(NOT file MATCHES "\\.h$" OR file MATCHES "^(ondemand|engine)/")
    continue()
  endif()
  read_folded("${SOURCE}/${file}" text)
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])static[ \t\r\n]+[^#{}=()]*[#{=]" declarations "${text}")
  if(NOT declarations)
    continue()
  endif()
  # The names that a Kept of the header or of its .cpp registers.
  string(REGEX REPLACE "\\.h$" ".cpp" source_file "${file}")
  set(kept_text "${text}")
  if(EXISTS "${SOURCE}/${source_file}")
    read_folded("${SOURCE}/${source_file}" source_text)
    string(APPEND kept_text "\n${source_text}")
  endif()
  string(REGEX MATCHALL "Kept@?[ \t\r\n]+[A-Za-z0-9_:]+[ \t\r\n]*{[^}]*}" kept_lists "${kept_text}")
  set(kept_names " ")
  foreach(kept ${kept_lists})
    string(REGEX REPLACE "^Kept@?[ \t\r\n]+[A-Za-z0-9_:]+[ \t\r\n]*{([^}]*)}$" "\\1" names_text "${kept}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_:]*" kept_words "${names_text}")
    foreach(word ${kept_words})
      string(REGEX REPLACE "^.*::" "" word "${word}")
      string(APPEND kept_names "${word} ")
    endforeach()
  endforeach()
  foreach(declaration ${declarations})
    string(REGEX REPLACE "^[^s]*static[ \t\r\n]+" "" declaration "${declaration}")
    string(REGEX REPLACE "[#{=]$" "" declaration "${declaration}")
    string(STRIP "${declaration}" declaration)
    if(declaration MATCHES "(^|[ \t\r\n])(const|constexpr)[ \t\r\n]" OR declaration MATCHES "&[ \t\r\n]*[A-Za-z0-9_]+$"
       OR declaration MATCHES "(^|[ \t\r\n:])Door@" OR declaration MATCHES "ProcessState::Kept"
       OR NOT declaration MATCHES "[ \t\r\n*@]([A-Za-z_][A-Za-z0-9_]*)$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    math(EXPR statics_checked "${statics_checked} + 1")
    string(FIND "${kept_names}" " ${name} " at)
    if(at EQUAL -1)
      list(APPEND faults "${file}: the static ${name} is not registered by a ProcessState::Kept, so a test can leave it changed for the next")
    endif()
  endforeach()
endforeach()

if(checked LESS 100)
  message(FATAL_ERROR "floors: only ${checked} source files found under ${SOURCE}")
endif()
if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "floors: ${count} faults\n  ${shown}")
endif()
message(STATUS "floors: ${checked} files, every include and dependency stands on its floor or below; "
               "${statics_checked} changeable statics, each registered for the tests' reset")
