# Turns catalogue.json into C++: the tables that put the texts into the executable, and the
# header naming the messages, each with its key and English text beside it.
# Usage: cmake -DCATALOGUE_JSON=<in> [-DCATALOGUE_CPP=<out>] [-DTEXT_ID_H=<out>] -P generate_catalogue.cmake

# A script run with -P has no project to take its policies from.
cmake_minimum_required(VERSION 3.25)

file(READ "${CATALOGUE_JSON}" json)

# Raw literals keep quotes, backslashes and blanks exactly as the translator wrote them.
function(literal text out)
    if(text MATCHES "\\)txt\"")
        message(FATAL_ERROR "catalogue text holds the literal delimiter: ${text}")
    endif()
    set(${out} "R\"txt(${text})txt\"" PARENT_SCOPE)
endfunction()

function(charset_enumerator name out)
    if(name STREQUAL "DEFAULT_CHARSET")
        set(${out} "FontCharset::Default" PARENT_SCOPE)
    elseif(name STREQUAL "RUSSIAN_CHARSET")
        set(${out} "FontCharset::Russian" PARENT_SCOPE)
    else()
        message(FATAL_ERROR "unknown character set ${name}")
    endif()
endfunction()

function(require_text text what)
    if(text STREQUAL "")
        message(FATAL_ERROR "catalogue: empty text for ${what}")
    endif()
endfunction()

# A row's English and Russian texts as two literals, neither of them empty.
function(text_literals section i what out)
    string(JSON en GET "${json}" ${section} ${i} en)
    string(JSON ru GET "${json}" ${section} ${i} ru)
    require_text("${en}" "${what} English")
    require_text("${ru}" "${what} Russian")
    literal("${en}" en_literal)
    literal("${ru}" ru_literal)
    set(${out} "${en_literal}, ${ru_literal}" PARENT_SCOPE)
endfunction()

# The key of message row i and its number, the n of IDS_n.
function(message_key i out_key out_number)
    string(JSON key GET "${json}" messages ${i} key)
    if(NOT key MATCHES "^IDS_([0-9]+)$")
        message(FATAL_ERROR "catalogue: bad message key ${key}")
    endif()
    set(${out_key} "${key}" PARENT_SCOPE)
    set(${out_number} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Words C++ reserves that a camelCase name could spell; the others hold an underscore or a digit.
set(cpp_keywords
    alignas alignof and asm auto bitand bitor bool break case catch char class compl concept const consteval
    constexpr constinit continue decltype default delete do double else enum explicit export extern false float
    for friend goto if inline int long mutable namespace new noexcept not nullptr operator or private protected
    public register requires return short signed sizeof static struct switch template this throw true
    try typedef typeid typename union unsigned using virtual void volatile while xor)

# The name of message row i, the identifier code uses for the text: camelCase, no keyword.
function(message_name i key out)
    string(JSON type ERROR_VARIABLE missing TYPE "${json}" messages ${i} name)
    if(missing)
        message(FATAL_ERROR "catalogue: ${key} has no name")
    endif()
    string(JSON name GET "${json}" messages ${i} name)
    if(NOT type STREQUAL "STRING" OR NOT name MATCHES "^[a-z][A-Za-z0-9]*$")
        message(FATAL_ERROR "catalogue: ${key} has the name ${name}; a name is a camelCase identifier")
    endif()
    if(name IN_LIST cpp_keywords)
        message(FATAL_ERROR "catalogue: ${key} has the name ${name}, which C++ reserves")
    endif()
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The message names, in the catalogue's order, each with its key and, in quotes, its English
# text, so no text can end the comment early or run it on into the next line.
function(write_text_ids)
    set(h "// Generated from core/catalogue/catalogue.json; edit that file instead.\n")
    string(APPEND h "#pragma once\n\nnamespace trovex {\n\n")
    string(APPEND h "// Names of the message catalogue's texts. The numbers are the catalogue's own keys and have gaps.\n")
    string(APPEND h "enum class TextId : int {\n")
    set(names "")
    string(JSON count LENGTH "${json}" messages)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        message_key(${i} key number)
        message_name(${i} ${key} name)
        if(name IN_LIST names)
            message(FATAL_ERROR "catalogue: the name ${name} of ${key} is taken by another message")
        endif()
        list(APPEND names ${name})
        string(JSON en GET "${json}" messages ${i} en)
        string(APPEND h "    ${name} = ${number},  // ${key} \"${en}\"\n")
    endforeach()
    string(APPEND h "};\n\n}  // namespace trovex\n")
    file(WRITE "${TEXT_ID_H}" "${h}")
endfunction()

function(write_tables)
    set(cpp "// Generated from catalogue.json; edit that file instead.\n")
    string(APPEND cpp "#include \"core/catalogue/catalogue.h\"\n\nnamespace trovex::catalogue {\nnamespace {\n\n")

    string(APPEND cpp "const MessageRow messageRows[] = {\n")
    string(JSON count LENGTH "${json}" messages)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        message_key(${i} key number)
        text_literals(messages ${i} ${key} texts)
        string(APPEND cpp "    {${number}, ${texts}},\n")
    endforeach()
    string(APPEND cpp "};\n\n")

    string(APPEND cpp "const CaptionRow captionRows[] = {\n")
    string(JSON count LENGTH "${json}" captions)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON control GET "${json}" captions ${i} control)
        text_literals(captions ${i} ${control} texts)
        string(APPEND cpp "    {\"${control}\", ${texts}},\n")
    endforeach()
    string(APPEND cpp "};\n\n")

    string(APPEND cpp "const FontRow fontRows[] = {\n")
    string(JSON count LENGTH "${json}" fonts)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON control GET "${json}" fonts ${i} control)
        string(JSON font GET "${json}" fonts ${i} font)
        string(APPEND cpp "    {\"${control}\", \"${font}\"},\n")
    endforeach()
    string(APPEND cpp "};\n\n")

    string(APPEND cpp "const CharsetRow charsetRows[] = {\n")
    string(JSON count LENGTH "${json}" charsets)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON control GET "${json}" charsets ${i} control)
        string(JSON en GET "${json}" charsets ${i} en)
        string(JSON ru GET "${json}" charsets ${i} ru)
        charset_enumerator("${en}" en_enumerator)
        charset_enumerator("${ru}" ru_enumerator)
        string(APPEND cpp "    {\"${control}\", ${en_enumerator}, ${ru_enumerator}},\n")
    endforeach()
    string(APPEND cpp "};\n\n")

    string(APPEND cpp "}  // namespace\n\n")
    string(APPEND cpp "std::span<const MessageRow> messages() { return messageRows; }\n")
    string(APPEND cpp "std::span<const CaptionRow> captions() { return captionRows; }\n")
    string(APPEND cpp "std::span<const FontRow> fonts() { return fontRows; }\n")
    string(APPEND cpp "std::span<const CharsetRow> charsets() { return charsetRows; }\n\n")
    string(APPEND cpp "}  // namespace trovex::catalogue\n")

    file(WRITE "${CATALOGUE_CPP}" "${cpp}")
endfunction()

if(DEFINED TEXT_ID_H)
    write_text_ids()
endif()
if(DEFINED CATALOGUE_CPP)
    write_tables()
endif()
