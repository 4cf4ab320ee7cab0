# cmake -DIMAGE=flat.bin -DIMAGE_BASE=0x5000 -DOUTDIR=dir -DROMS="a=0x5000:2048|b=0x6800:2048" -P SplitRomImage.cmake
#
# Cuts a flat program image (whose first byte sits at IMAGE_BASE) into ROM
# files. Each entry is FILE=ADDRESS:SIZE[,ADDRESS:SIZE...]; a file is the
# concatenation of its ranges. A range outside the image is an error, so a
# program that outgrew its linker layout never yields short ROM files.
cmake_minimum_required(VERSION 3.25)

file(SIZE "${IMAGE}" image_size)
math(EXPR image_base "${IMAGE_BASE}")
file(MAKE_DIRECTORY "${OUTDIR}")
string(REPLACE "|" ";" roms "${ROMS}")

foreach(rom ${roms})
  if(NOT rom MATCHES "^([^=]+)=(.+)$")
    message(FATAL_ERROR "ROM entry '${rom}' is not FILE=ADDRESS:SIZE")
  endif()
  set(out "${OUTDIR}/${CMAKE_MATCH_1}")
  string(REPLACE "," ";" ranges "${CMAKE_MATCH_2}")
  file(REMOVE "${out}.part")
  foreach(range ${ranges})
    if(NOT range MATCHES "^([0-9a-fA-Fx]+):([0-9]+)$")
      message(FATAL_ERROR "Range '${range}' of ${rom} is not ADDRESS:SIZE")
    endif()
    math(EXPR offset "${CMAKE_MATCH_1} - ${image_base}")
    set(size ${CMAKE_MATCH_2})
    math(EXPR end "${offset} + ${size}")
    if(offset LESS 0 OR end GREATER image_size)
      message(FATAL_ERROR "Range '${range}' of ${rom} lies outside ${IMAGE} (${image_size} bytes from ${IMAGE_BASE})")
    endif()
    execute_process(
      COMMAND dd "if=${IMAGE}" "of=${out}.part" bs=4096 iflag=skip_bytes,count_bytes
              oflag=append conv=notrunc "skip=${offset}" "count=${size}" status=none
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "dd failed cutting ${rom}")
    endif()
  endforeach()
  file(RENAME "${out}.part" "${out}")
endforeach()
