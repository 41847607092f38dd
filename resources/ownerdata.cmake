# The default files the program writes when they are missing (setting.ini,
# Brenvale.ini and the five language files) are built into the program byte
# for byte, by resource id. They are compiled into a generated source of the
# application library, so the tests that link the libraries carry them too.
set(BRENVALE_OWNER_DATA
    151 setting.ini
    206 Brenvale.ini
    150 Multi_eng.ini
    189 Multi_ch.ini
    190 Multi_rus.ini
    192 Multi_fre.ini
    191 Multi_por.ini)

function(brenvale_owner_data target)
  set(out ${CMAKE_BINARY_DIR}/generated/ownerdata_table.cpp)
  set(inputs)
  set(args)
  list(LENGTH BRENVALE_OWNER_DATA n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET BRENVALE_OWNER_DATA ${i} id)
    list(GET BRENVALE_OWNER_DATA ${j} file)
    list(APPEND inputs ${CMAKE_SOURCE_DIR}/resources/${file})
    list(APPEND args "${id}=${CMAKE_SOURCE_DIR}/resources/${file}")
  endforeach()
  string(REPLACE ";" "|" args "${args}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} "-DENTRIES=${args}" -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/resources/embed.cmake
    DEPENDS ${inputs} ${CMAKE_SOURCE_DIR}/resources/embed.cmake
    COMMENT "Embedding the default files"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
