# Writes a PNG of each window (a sample HAMLOG CSV and an N1MM log opened) into OUT and checks
# that every picture is there. Run by ctest; the pictures stay for review.
file(REMOVE_RECURSE "${OUT}" "${OUT}-home")
file(COPY "${DATA}/" DESTINATION "${OUT}-home")
file(COPY "${SAMPLE}" "${N1MM}" DESTINATION "${OUT}-home/sample")
get_filename_component(_name "${SAMPLE}" NAME)
get_filename_component(_n1mm "${N1MM}" NAME)
# RUN: the program, with the emulator before it and the Qt options after it in a cross build.
execute_process(COMMAND ${RUN} --home "${OUT}-home" --screenshot "${OUT}" --open "${OUT}-home/sample/${_name}"
                        --n1mm "${OUT}-home/sample/${_n1mm}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tarnwick --screenshot ended with ${rc}")
endif()
foreach(png main_fresh main_opened main_converted main_grid_editing viewer csv_editor adif_to_zlog report)
  if(NOT EXISTS "${OUT}/${png}.png")
    message(FATAL_ERROR "missing ${png}.png")
  endif()
endforeach()
