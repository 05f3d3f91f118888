# Renders the manual page as plain text with Windows line endings, for the Windows archive.
# Usage: cmake -DGROFF=groff -DPAGE=vexafs.1 -DOUT=vexafs.txt -P RenderManualText.cmake
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${PAGE} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
