# Runs the client once per hostile settings file and checks that it stops with exit code 2 and
# "<file>:<line>: <member> <reason>" on standard error; then once per settings file of an address
# that is still taken, which starts the client (exit code 0 at the end of its input).
#   cmake -DQUORIN=<program> -DWORK=<folder> -P bad_settings.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(names port_out_of_range weak_key semi_weak_key key_of_more_bytes large_file long_member ftp_update_server
    update_server_without_host login_host_with_nul login_host_with_newline)
set(port_out_of_range_text "{\n  \"loginPort\": 1e400\n}")
set(port_out_of_range_error "port_out_of_range.json:2: number out of range")
set(weak_key_text "{\"loginHost\": \"127.0.0.1\",\n\"cipherKey\": \"\\u0001\\u0001\\u0001\\u0001\\u0001\\u0001\\u0001\\u0001\"}")
set(weak_key_error "weak_key.json:2: cipherKey is a weak DES key")
set(semi_weak_key_text "{\"cipherKey\": \"\\u0001\\u001f\\u0001\\u001f\\u0001\\u000e\\u0001\\u000e\"}")
set(semi_weak_key_error "semi_weak_key.json:1: cipherKey is a weak DES key")
set(key_of_more_bytes_text "{\"cipherKey\": \"密钥密钥密钥密钥\"}")
set(key_of_more_bytes_error "key_of_more_bytes.json:1: cipherKey must be 8 bytes")
# A 1 MiB login host: the file is refused before it is read whole.
string(REPEAT "a" 1048576 host)
set(large_file_text "{\"loginHost\": \"${host}\"}")
set(large_file_error "large_file.json:1: the settings file is larger than 64 KiB")
string(REPEAT "a" 4097 id)
set(long_member_text "{\"loginPort\": 6001,\n\"rewardAdAppId\": \"${id}\"}")
set(long_member_error "long_member.json:2: rewardAdAppId must be at most 4096 bytes")
set(ftp_update_server_text "{\"loginPort\": 6001,\n\"updateServerBase\": \"ftp://127.0.0.1/y\"}")
set(ftp_update_server_error "ftp_update_server.json:2: updateServerBase must be an http:// or https:// address")
set(update_server_without_host_text "{\"updateServerBase\": \"http:///download/quorin\"}")
set(update_server_without_host_error "update_server_without_host.json:1: updateServerBase must be an http:// or https:// address (it names no host)")
set(login_host_with_nul_text "{\"loginPort\": 6001,\n\n\"loginHost\": \"127.0.0.1\\u0000evil\"}")
set(login_host_with_nul_error "login_host_with_nul.json:3: loginHost holds a control byte")
set(login_host_with_newline_text "{\"loginHost\": \"127.0.0.1\\n\"}")
set(login_host_with_newline_error "login_host_with_newline.json:1: loginHost holds a control byte")
foreach(name ${names})
  set(file ${WORK}/${name}.json)
  file(WRITE ${file} "${${name}_text}")
  execute_process(COMMAND ${QUORIN} --settings ${file} INPUT_FILE /dev/null
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT code STREQUAL "2")
    message(FATAL_ERROR "${name}: exit code ${code}, not 2\n${err}")
  endif()
  string(FIND "${err}" "${${name}_error}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the error does not say \"${${name}_error}\":\n${err}")
  endif()
endforeach()

# Addresses that existing settings files may hold are still taken: the client starts and, at the
# end of its input, ends with exit code 0 (its data folder is the test's own; nothing answers on
# port 1, so the update only waits).
set(taken bare_update_server https_update_server)
set(bare_update_server_base "127.0.0.1:1/download/quorin")
set(https_update_server_base "HTTPS://127.0.0.1:1/download/quorin/")
foreach(name ${taken})
  set(file ${WORK}/${name}.json)
  file(WRITE ${file} "{\"updateServerBase\": \"${${name}_base}\", \"dataFolder\": \"${WORK}/${name}-data\"}")
  execute_process(COMMAND ${QUORIN} --settings ${file} INPUT_FILE /dev/null
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "${name}: exit code ${code}, not 0\n${err}")
  endif()
endforeach()
