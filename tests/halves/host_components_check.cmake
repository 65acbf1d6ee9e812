# The compiled components of the host half are defined there alone: the logic module may refer
# to them (undefined symbols, bound to libquorin_host.so at its load) but defines none of their
# members, virtual tables or type information.
#   cmake -DNM=<nm> -DMODULE=<libquorin_logic.so> -P host_components_check.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT NM OR NOT MODULE)
  message(FATAL_ERROR "host components: give -DNM=<nm> -DMODULE=<module>")
endif()

set(components FlyText SrcAnimator BtnPress MoveStick InfiniteScrollList MyTween TaskHelper TcpNet PlayerCache UtilsExtend)
list(JOIN components "|" any)

execute_process(COMMAND ${NM} -C --defined-only ${MODULE} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "host components: ${NM} could not read ${MODULE}")
endif()
string(REPLACE ";" "," symbols "${symbols}")
string(REPLACE "\n" ";" lines "${symbols}")
set(faults "")
foreach(line ${lines})
  # "<address> <kind> <name>"
  string(REGEX REPLACE "^[0-9a-fA-F]+ [A-Za-z] " "" name "${line}")
  if(name MATCHES "^(${any})::" OR name MATCHES "^(vtable|typeinfo|typeinfo name) for (${any})$")
    list(APPEND faults "${name}")
  endif()
endforeach()
if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "host components: the logic module defines ${count} symbols of the host's components\n  ${shown}")
endif()
list(LENGTH lines count)
message(STATUS "host components: none of ${count} symbols the logic module defines belongs to the host's components")
