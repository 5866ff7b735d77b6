# Writes a C++ source that defines the statements of the given .sql files,
# each file a statement of its own named after the file: "kQ_Relatorio.sql"
# becomes `const QStringList kQ_Relatorio`, one element per line, and a one-line
# fragment "kOrdensFiltradasFim.line.sql" becomes `const QString kOrdensFiltradasFim`,
# and "kQ_Relatorio.parts" joins the fragment files it lists, in order.
# The text is carried as bytes, so every blank, quote and accent of the file
# reaches the statement as written.
#   cmake -DOUT=<file.cpp> -DHEADER=<include> -DNAMESPACE=<ns> -DFILES=<a.sql|b.sql> -P statements_source.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(code "// Made by the build from the .sql files beside it; edit those.\n")
string(APPEND code "#include \"${HEADER}\"\n\n#include <QByteArray>\n\nnamespace ${NAMESPACE} {\n\nnamespace {\n\n")
string(APPEND code "QStringList linesOf(const char *text)\n{\n"
  "    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\\n'));\n"
  "    if (!lines.isEmpty() && lines.back().isEmpty())\n        lines.removeLast();\n    return lines;\n}\n\n")
set(definitions "")
foreach(file IN LISTS FILES)
  get_filename_component(base "${file}" NAME)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  if(base MATCHES "^(.+)\\.line\\.sql$")
    set(name "${CMAKE_MATCH_1}")
    string(APPEND code "const char ${name}Text[] = {${bytes}0};\n")
    string(APPEND definitions "const QString ${name} = linesOf(${name}Text).value(0);\n")
  elseif(base MATCHES "^(.+)\\.sql$")
    set(name "${CMAKE_MATCH_1}")
    string(APPEND code "const char ${name}Text[] = {${bytes}0};\n")
    string(APPEND definitions "const QStringList ${name} = linesOf(${name}Text);\n")
  elseif(base MATCHES "^(.+)\\.parts$")
    # A statement made of fragments that other statements share: one fragment
    # file a line, each also given to this script.
    set(name "${CMAKE_MATCH_1}")
    file(STRINGS "${file}" parts)
    set(joined "")
    foreach(part IN LISTS parts)
      string(REGEX REPLACE "\\.sql$" "" part "${part}")
      list(APPEND joined "linesOf(${part}Text)")
    endforeach()
    list(JOIN joined " + " joined)
    string(APPEND definitions "const QStringList ${name} = ${joined};\n")
  else()
    message(FATAL_ERROR "not a statement file: ${file}")
  endif()
endforeach()
string(APPEND code "\n}  // namespace\n\n${definitions}\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUT}.new" "${code}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
