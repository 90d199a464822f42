# Writes a C++ source that holds the lists of the built-in styles as byte arrays: the offensive
# words of each language, and, unless STYLE_FILES is given, each style's names and its language's
# common words.
#   OUTPUT       the source to write
#   STYLES       the names of the styles in the order of styles/BuiltInStyles.def, separated by "|"
#   LANGUAGES    the language of each style's words, in the same order, separated by "|"
#   FOLDER       where each style's lists are: STYLE-female.txt and STYLE-male.txt, and each
#                language's words: LANGUAGE-words.txt and LANGUAGE-offensive.txt
#   STYLE_FILES  a folder to write each style's names and common words to instead, as STYLE.gz:
#                the file ReadBuiltInStyleFile reads (src/engine/NameStyle.h), gzipped by GZIP
#   GZIP         the gzip program, with STYLE_FILES
# A language without a words file has no such words.
string(REPLACE "|" ";" styles "${STYLES}")
string(REPLACE "|" ";" languages "${LANGUAGES}")
set(source "// Made by the build from the lists in src/engine/styles; edit those instead.\n")
string(APPEND source "#include \"engine/NameStyle.h\"\n\nnamespace korvanel {\n\nnamespace {\n\n")

# Appends the file, if there is one, to the source as the array k_NAME, and sets VIEW to a
# string_view of it.
function(embed name file view)
    if(NOT EXISTS "${file}")
        set(${view} "std::string_view()" PARENT_SCOPE)
        return()
    endif()
    file(READ "${file}" bytes HEX)
    string(LENGTH "${bytes}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    set(source "${source}const unsigned char k_${name}[${size} + 1] = {\n${bytes}0 };\n\n" PARENT_SCOPE)
    set(${view} "std::string_view(reinterpret_cast<const char*>(k_${name}), ${size})" PARENT_SCOPE)
endfunction()

# Writes the style's file: a line naming it, a line of the three lists' sizes, then the lists.
function(write_style_file style language)
    set(lists "${FOLDER}/${style}-female.txt" "${FOLDER}/${style}-male.txt")
    set(words "${FOLDER}/${language}-words.txt")
    set(sizes "")
    foreach(list IN LISTS lists ITEMS "${words}")
        set(size 0)
        if(EXISTS "${list}")
            file(SIZE "${list}" size)
        endif()
        list(APPEND sizes ${size})
    endforeach()
    if(EXISTS "${words}")
        list(APPEND lists "${words}")
    endif()
    list(JOIN sizes " " sizes)
    set(header "${STYLE_FILES}/${style}.header")
    file(WRITE "${header}" "KORVANEL STYLE ${style}\n${sizes}\n")
    # -n: no name or time in the file, so that a build gives the same bytes each time.
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${header}" ${lists}
        COMMAND "${GZIP}" -9 -n
        OUTPUT_FILE "${STYLE_FILES}/${style}.gz" RESULTS_VARIABLE results)
    file(REMOVE "${header}")
    if(NOT results STREQUAL "0;0")
        message(FATAL_ERROR "cannot write ${STYLE_FILES}/${style}.gz: ${results}")
    endif()
endfunction()

set(table "")
foreach(style language IN ZIP_LISTS styles languages)
    if(STYLE_FILES)
        write_style_file(${style} ${language})
        string(APPEND table "    {},\n")
        continue()
    endif()
    string(APPEND table "    TBuiltInLists {\n")
    foreach(sex female male)
        embed(${style}_${sex} "${FOLDER}/${style}-${sex}.txt" view)
        string(APPEND table "        ${view},\n")
    endforeach()
    # Each language's common words once, however many styles share them.
    if(NOT DEFINED view_${language}_words)
        embed(${language}_words "${FOLDER}/${language}-words.txt" view_${language}_words)
    endif()
    string(APPEND table "        ${view_${language}_words},\n    },\n")
endforeach()
set(offensive "")
foreach(language IN LISTS languages)
    if(NOT DEFINED view_${language}_offensive)
        embed(${language}_offensive "${FOLDER}/${language}-offensive.txt" view_${language}_offensive)
    endif()
    string(APPEND offensive "    ${view_${language}_offensive},\n")
endforeach()
list(LENGTH styles count)
string(APPEND source "const std::optional<TBuiltInLists> kLists[${count}] = {\n${table}};\n\n")
string(APPEND source "const std::string_view kOffensiveWords[${count}] = {\n${offensive}};\n\n")
string(APPEND source "} // namespace\n\nstd::optional<TBuiltInLists> detail::CompiledInLists(TBuiltInStyle style)\n{\n")
string(APPEND source "    return style < 0 || style >= ${count} ? std::nullopt : kLists[style];\n}\n\n")
string(APPEND source "std::string_view BuiltInOffensiveWords(TBuiltInStyle style)\n{\n")
string(APPEND source "    return style < 0 || style >= ${count} ? std::string_view() : kOffensiveWords[style];\n}\n\n")
string(APPEND source "} // namespace korvanel\n")
file(WRITE "${OUTPUT}" "${source}")
