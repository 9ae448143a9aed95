# Writes ASSETS_CPP: every file of ASSETS (PATH=FILE=TYPE entries joined by |, each file UTF-8
# text) as bytes in the executable, with its content type, for page/assets.h. Run with cmake -P.
string(REPLACE "|" ";" ASSETS "${ASSETS}")
set(body "")
set(table "")
set(index 0)
foreach(entry IN LISTS ASSETS)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 path)
    list(GET parts 2 type)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n    " bytes "${bytes}")
    string(APPEND body "const unsigned char asset${index}[] = {\n    ${bytes}0};\n")
    string(APPEND table "    {\"${name}\", \"${type}; charset=utf-8\", {reinterpret_cast<const char*>(asset${index}), ${size}}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${ASSETS_CPP}.new"
    "// Generated from page/assets by page/embed_assets.cmake: do not edit.\n"
    "#include \"page/assets.h\"\n\n"
    "namespace trovex::page {\nnamespace {\n\n${body}\n}  // namespace\n\n"
    "std::span<const Asset> assets() {\n"
    "    static const Asset table[] = {\n${table}    };\n"
    "    return table;\n}\n\n}  // namespace trovex::page\n")
file(COPY_FILE "${ASSETS_CPP}.new" "${ASSETS_CPP}" ONLY_IF_DIFFERENT)
file(REMOVE "${ASSETS_CPP}.new")
