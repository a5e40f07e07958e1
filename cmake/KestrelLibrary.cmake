# A library exposes only its own folder: a target sees "folder/Header.h" of the libraries it
# links and of no other, so an include that goes against the layering fails to build.
function(kestrel_expose_folder target folder)
    set(stage "${CMAKE_BINARY_DIR}/include/${target}")
    file(MAKE_DIRECTORY "${stage}")
    if(NOT EXISTS "${stage}/${folder}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${stage}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${stage}")
endfunction()
