# Run by the build (cmake -P): the bash completion of scrtool, made from the
# table that `scrtool --complete-table` prints into completion.bash.in.
#   -DSCRTOOL=path -DTEMPLATE=completion.bash.in -DOUTPUT=path
execute_process(COMMAND ${SCRTOOL} --complete-table
  OUTPUT_VARIABLE SCRTOOL_COMPLETE_TABLE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR SCRTOOL_COMPLETE_TABLE STREQUAL "")
  message(FATAL_ERROR "scrtool --complete-table failed (${status})")
endif()
string(STRIP "${SCRTOOL_COMPLETE_TABLE}" SCRTOOL_COMPLETE_TABLE)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
