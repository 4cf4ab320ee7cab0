# Building a demo program into ROM image files.
#
# A demo program is one ca65 source linked into one flat image that covers a
# contiguous address range of the machine (IMAGE_BASE up to the end of its
# highest ROM; gaps between ROMs are filled by the linker config). The image
# is then cut into the machine's ROM files, named and sized exactly as the
# machine's ROM list expects, in the one demo ROM directory shared by all
# machines: ${LUMENFOLD_DEMO_ROM_DIR} (home/DemoRoms of the build tree).
#
#   lumenfold_demo_rom_set(NAME asteroids
#       SOURCE  demo.s
#       CONFIG  demo.cfg
#       [CPU 6502|65C02]
#       IMAGE_BASE 0x5000
#       ROMS "035127.02=0x5000:2048" "035145.02=0x6800:2048" ...
#       [OUTDIR dir])          # default: the demo ROM directory
#
# Each ROMS entry is FILE=ADDRESS:SIZE[,ADDRESS:SIZE...]: the file is the
# concatenation of those address ranges of the image, in the order given.
# A file made of two separated halves (a 4 KB ROM whose halves the ROM list
# loads at different places) is written as FILE=0x4800:2048,0x5800:2048.
# Copies the ROM list loads twice (the 0xF800 copy of the highest program
# ROM) need no entry: the list reads the same file again.
#
# The files of every set in the demo ROM directory are dependencies of the
# target lumenfold_demo_roms, which is part of the default build, and are
# listed in the global property LUMENFOLD_DEMO_ROM_FILES for the build steps
# that run the machines on them. A set with
# its own OUTDIR (test programs) is made by the target demo_rom_<NAME>.
# Several sets may share one program image: give each its own NAME and the
# same SOURCE and CONFIG.
set(LUMENFOLD_DEMO_ROM_DIR "${CMAKE_BINARY_DIR}/home/DemoRoms" CACHE INTERNAL "")
set(LUMENFOLD_ROMS_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "")

function(lumenfold_demo_rom_set)
  cmake_parse_arguments(D "" "NAME;SOURCE;CONFIG;CPU;IMAGE_BASE;OUTDIR" "ROMS;DEPENDS" ${ARGN})
  set(outdir "${LUMENFOLD_DEMO_ROM_DIR}")
  if(D_OUTDIR)
    set(outdir "${D_OUTDIR}")
  endif()
  if(NOT D_CPU)
    set(D_CPU 6502)
  endif()
  get_filename_component(source "${D_SOURCE}" ABSOLUTE)
  get_filename_component(config "${D_CONFIG}" ABSOLUTE)
  get_filename_component(sourcedir "${source}" DIRECTORY)
  file(GLOB common_files CONFIGURE_DEPENDS "${LUMENFOLD_ROMS_DIR}/common/*")
  file(GLOB own_files CONFIGURE_DEPENDS "${sourcedir}/*.inc" "${sourcedir}/*.s")

  set(image "${CMAKE_CURRENT_BINARY_DIR}/${D_NAME}.bin")
  lumenfold_assemble(OUTPUT "${image}" SOURCE "${source}" CONFIG "${config}" CPU ${D_CPU}
                     INCLUDES "${LUMENFOLD_ROMS_DIR}/common" "${sourcedir}"
                     DEPENDS ${common_files} ${own_files} ${D_DEPENDS})

  set(outputs "")
  foreach(rom ${D_ROMS})
    string(REGEX REPLACE "=.*$" "" file "${rom}")
    list(APPEND outputs "${outdir}/${file}")
  endforeach()
  string(REPLACE ";" "|" roms_arg "${D_ROMS}")
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${image} -DIMAGE_BASE=${D_IMAGE_BASE}
            -DOUTDIR=${outdir} "-DROMS=${roms_arg}"
            -P "${LUMENFOLD_ROMS_DIR}/SplitRomImage.cmake"
    DEPENDS "${image}" "${LUMENFOLD_ROMS_DIR}/SplitRomImage.cmake"
    COMMENT "Cutting ${D_NAME} into its ROM files"
    VERBATIM)
  add_custom_target(demo_rom_${D_NAME} DEPENDS ${outputs})
  if(NOT D_OUTDIR)
    add_dependencies(lumenfold_demo_roms demo_rom_${D_NAME})
    set_property(GLOBAL APPEND PROPERTY LUMENFOLD_DEMO_ROM_FILES ${outputs})
  endif()
endfunction()
