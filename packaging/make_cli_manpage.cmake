# The manual page of sorvik-cli, made from the tool's own --help texts at build time so it
# never drifts from them.
#   cmake -DCLI=<sorvik-cli> -DOUT=<sorvik-cli.1> -DVERSION=<x.y.z> -P make_cli_manpage.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
function(help_of out)
  execute_process(COMMAND ${CLI} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc
                  ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sorvik-cli ${ARGN} --help failed")
  endif()
  # roff: backslashes doubled, and a line may not start with a control character.
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_of(main)

set(page ".TH SORVIK-CLI 1 \"\" \"Sorvik ${VERSION}\" \"User Commands\"
.SH NAME
sorvik-cli \\- the Sorvik leather pattern engine without a window
.SH SYNOPSIS
.B sorvik-cli
[\\fB--lang\\fR \\fICODE\\fR] \\fICOMMAND\\fR [\\fIOPTIONS\\fR]
.SH DESCRIPTION
sorvik-cli runs the same code as the Sorvik window on project files (.svk): it summarises,
converts to SVG and DXF at true scale, pricks stitching holes, runs editor commands,
imports SVG, renders pictures, prints to PDF, generates patterns and works with the
template repository, the leather catalog and the letter stamp sets. Exit codes: 0 done,
1 the command failed (nothing written), 2 wrong arguments.
.PP
.nf
${main}
.fi
.SH COMMANDS
")
foreach(sub info convert fonts run templates catalog prick import render print stamps
            translations generate)
  help_of(text ${sub})
  string(APPEND page ".SS ${sub}\n.nf\n${text}\n.fi\n")
endforeach()
string(APPEND page ".SH SEE ALSO\n.BR sorvik (1)\n")
file(WRITE ${OUT} "${page}")
