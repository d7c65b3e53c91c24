# Signs a Windows program with Authenticode in place (osslsigncode; SHA-256, the product's name and
# web site in the signature, and with TIMESTAMP_URL an RFC 3161 time stamp from that server, so
# the signature stays valid after the certificate expires). Run after the link by
# tessaron_windows_program, and by the tests:
#   cmake -DOSSLSIGNCODE=... -DCERT=cert.pem -DKEY=key.pem [-DPASS_FILE=...] -DNAME=... -DURL=...
#         [-DTIMESTAMP_URL=http://...] -DPROGRAM=file.exe -P sign_windows_program.cmake
# Fails (and leaves the program unsigned) when osslsigncode does.
foreach(_v OSSLSIGNCODE CERT KEY NAME URL PROGRAM)
  if(NOT DEFINED ${_v} OR "${${_v}}" STREQUAL "")
    message(FATAL_ERROR "sign_windows_program: ${_v} is not given")
  endif()
endforeach()
set(_pass "")
if(PASS_FILE)
  set(_pass -readpass ${PASS_FILE})
endif()
set(_timestamp "")
if(TIMESTAMP_URL)
  set(_timestamp -ts ${TIMESTAMP_URL})
endif()
file(REMOVE ${PROGRAM}.signed)
execute_process(
  COMMAND ${OSSLSIGNCODE} sign -certs ${CERT} -key ${KEY} ${_pass} -h sha256 -n ${NAME} -i ${URL}
          ${_timestamp} -in ${PROGRAM} -out ${PROGRAM}.signed
  RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
if(NOT _result EQUAL 0)
  file(REMOVE ${PROGRAM}.signed)
  message(FATAL_ERROR "sign_windows_program: osslsigncode could not sign ${PROGRAM}:\n${_output}")
endif()
file(RENAME ${PROGRAM}.signed ${PROGRAM})
