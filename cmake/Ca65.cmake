# Assembling 6502 programs of our own with ca65 and ld65 (Debian's cc65).
find_program(CA65 ca65)
find_program(LD65 ld65)

# lumenfold_assemble(OUTPUT out.bin SOURCE prog.s CONFIG link.cfg [CPU 6502|65C02]
#                    [INCLUDES dir...] [DEPENDS file...])
# Assembles one program into a flat binary laid out by the linker config.
function(lumenfold_assemble)
  cmake_parse_arguments(A "" "OUTPUT;SOURCE;CONFIG;CPU" "INCLUDES;DEPENDS" ${ARGN})
  if(NOT CA65 OR NOT LD65)
    message(FATAL_ERROR "ca65/ld65 not found: run scripts/setup.sh (package cc65)")
  endif()
  if(NOT A_CPU)
    set(A_CPU 6502)
  endif()
  get_filename_component(base "${A_OUTPUT}" NAME_WE)
  get_filename_component(outdir "${A_OUTPUT}" DIRECTORY)
  set(obj "${outdir}/${base}.o")
  set(incs "")
  foreach(i ${A_INCLUDES})
    list(APPEND incs -I "${i}")
  endforeach()
  add_custom_command(
    OUTPUT "${A_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${outdir}"
    COMMAND ${CA65} --cpu ${A_CPU} ${incs} -o "${obj}" "${A_SOURCE}"
    COMMAND ${LD65} -C "${A_CONFIG}" -o "${A_OUTPUT}" "${obj}"
    DEPENDS "${A_SOURCE}" "${A_CONFIG}" ${A_DEPENDS}
    COMMENT "Assembling ${base}"
    VERBATIM)
endfunction()
