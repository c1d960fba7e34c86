# Makes a folder into a home the program can start in: "data" holds links to every entry of the
# source tree's data folder and to the packed data.pkg, and "Quillfern.ini" is the default
# configuration unless the folder has one already.
#   cmake -DDATA=<data folder> -DPACKAGE=<data.pkg> -DCONFIG=<Quillfern.ini> -DHOME=<folder> -P LayOutHome.cmake
file(MAKE_DIRECTORY ${HOME}/data)
file(GLOB entries RELATIVE ${DATA} ${DATA}/*)
foreach(entry IN LISTS entries)
  file(REMOVE ${HOME}/data/${entry})
  file(CREATE_LINK ${DATA}/${entry} ${HOME}/data/${entry} SYMBOLIC)
endforeach()
file(REMOVE ${HOME}/data/data.pkg)
file(CREATE_LINK ${PACKAGE} ${HOME}/data/data.pkg SYMBOLIC)
if(NOT EXISTS ${HOME}/Quillfern.ini)
  file(COPY_FILE ${CONFIG} ${HOME}/Quillfern.ini)
endif()
