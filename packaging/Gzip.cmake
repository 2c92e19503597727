# cmake -DINPUT=FILE -DOUTPUT=FILE.gz -P Gzip.cmake: compresses as Debian's
# policy asks of manual pages and changelogs, at the best ratio and without
# the file's name and time, so that the same input gives the same bytes.
find_program(gzip gzip REQUIRED)
execute_process(COMMAND ${gzip} -9n -c ${INPUT} OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "gzip ${INPUT} failed")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
