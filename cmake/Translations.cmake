# gettext catalogues: the English wording is the message id. The template is
# extracted from every source that calls tr(); each i18n/<lang>.po becomes
# <build>/locale/<lang>/LC_MESSAGES/terravox.mo so the program finds it when run
# from the build tree.
find_program(XGETTEXT_EXECUTABLE xgettext REQUIRED)
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)

set(TERRAVOX_LOCALEDIR "${CMAKE_BINARY_DIR}/locale")

function(terravox_translations)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h")
    set(pot "${CMAKE_BINARY_DIR}/i18n/terravox.pot")
    add_custom_command(OUTPUT ${pot}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/i18n"
        COMMAND ${XGETTEXT_EXECUTABLE} --language=C++ --from-code=UTF-8
                --keyword=tr --keyword=N_ --keyword=Text --package-name=Terravox
                --msgid-bugs-address=terravox@localhost --no-location --sort-output
                -o ${pot} ${sources}
        DEPENDS ${sources}
        COMMENT "Extracting the translation template"
        VERBATIM)

    file(GLOB po_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/i18n/*.po")
    set(mo_files)
    foreach(po IN LISTS po_files)
        get_filename_component(lang ${po} NAME_WE)
        set(mo "${TERRAVOX_LOCALEDIR}/${lang}/LC_MESSAGES/terravox.mo")
        add_custom_command(OUTPUT ${mo}
            COMMAND ${CMAKE_COMMAND} -E make_directory "${TERRAVOX_LOCALEDIR}/${lang}/LC_MESSAGES"
            COMMAND ${MSGFMT_EXECUTABLE} --check -o ${mo} ${po}
            DEPENDS ${po}
            COMMENT "Compiling the ${lang} catalogue"
            VERBATIM)
        list(APPEND mo_files ${mo})
    endforeach()
    add_custom_target(terravox_translations ALL DEPENDS ${pot} ${mo_files})
endfunction()
