# Writes a C++ source that holds the example lists and word lists of the built-in styles as byte
# arrays.
#   OUTPUT     the source to write
#   STYLES     the names of the styles in the order of styles/BuiltInStyles.def, separated by "|"
#   LANGUAGES  the language of each style's words, in the same order, separated by "|"
#   FOLDER     where each style's lists are: STYLE-female.txt and STYLE-male.txt, and each
#              language's words: LANGUAGE-words.txt and LANGUAGE-offensive.txt, both optional: a
#              language without the one leaves out no common words, without the other no
#              offensive words of its own (a user's list still leaves out every language's)
string(REPLACE "|" ";" styles "${STYLES}")
string(REPLACE "|" ";" languages "${LANGUAGES}")
set(source "// Made by the build from the lists in src/engine/styles; edit those instead.\n")
string(APPEND source "#include \"engine/NameStyle.h\"\n\nnamespace korvanel {\n\nnamespace {\n\n")

# Appends the file to the source as the array k_NAME, and sets VIEW to a string_view of it. With
# OPTIONAL, a file that is not there is an empty array.
function(embed name file view)
    if(NOT EXISTS "${file}" AND "${ARGN}" STREQUAL "OPTIONAL")
        set(bytes "")
    else()
        file(READ "${file}" bytes HEX)
    endif()
    string(LENGTH "${bytes}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    set(source "${source}const unsigned char k_${name}[${size} + 1] = {\n${bytes}0 };\n\n" PARENT_SCOPE)
    set(${view} "std::string_view(reinterpret_cast<const char*>(k_${name}), ${size})" PARENT_SCOPE)
endfunction()

set(table "")
foreach(style IN LISTS styles)
    string(APPEND table "    {\n")
    foreach(sex female male)
        embed(${style}_${sex} "${FOLDER}/${style}-${sex}.txt" view)
        string(APPEND table "        ${view},\n")
    endforeach()
    string(APPEND table "    },\n")
endforeach()
# Each language's words once, however many styles share them.
set(embedded "")
set(words "")
foreach(language IN LISTS languages)
    list(FIND embedded ${language} found)
    if(found EQUAL -1)
        list(APPEND embedded ${language})
        foreach(kind words offensive)
            embed(${language}_${kind} "${FOLDER}/${language}-${kind}.txt" view OPTIONAL)
        endforeach()
    endif()
    string(APPEND words "    { std::string_view(reinterpret_cast<const char*>(k_${language}_words), sizeof k_${language}_words - 1), ")
    string(APPEND words "std::string_view(reinterpret_cast<const char*>(k_${language}_offensive), sizeof k_${language}_offensive - 1) },\n")
endforeach()
list(LENGTH styles count)
string(APPEND source "const std::string_view kLists[${count}][2] = {\n${table}};\n\n")
string(APPEND source "const std::string_view kWords[${count}][2] = {\n${words}};\n\n")
string(APPEND source "} // namespace\n\nstd::string_view BuiltInNames(TBuiltInStyle style, TNameSex sex)\n{\n")
string(APPEND source "    if (style < 0 || style >= ${count} || sex == nsEither)\n        return {};\n")
string(APPEND source "    return kLists[style][sex == nsFemale ? 0 : 1];\n}\n\n")
string(APPEND source "std::string_view BuiltInCommonWords(TBuiltInStyle style)\n{\n")
string(APPEND source "    return style < 0 || style >= ${count} ? std::string_view() : kWords[style][0];\n}\n\n")
string(APPEND source "std::string_view BuiltInOffensiveWords(TBuiltInStyle style)\n{\n")
string(APPEND source "    return style < 0 || style >= ${count} ? std::string_view() : kWords[style][1];\n}\n\n")
string(APPEND source "} // namespace korvanel\n")
file(WRITE "${OUTPUT}" "${source}")
