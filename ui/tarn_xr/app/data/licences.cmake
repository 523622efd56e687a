# The licences of what this build ships, beside the program as <program folder>/licenses/<key>,
# and their list (":/licences.tsv", one "name<TAB>key" a line) in the code library. The texts
# are Debian's copyright files of the packages the programs link or build in.
set(licence_entries
  "Qt 6|libqt6core6"
  "Qt WebEngine (Chromium)|libqt6webenginecore6"
  "GLFW|libglfw3"
  "Dear ImGui|libimgui-dev"
  "fmt|libfmt9"
  "spdlog|libspdlog1.10"
  "glm|libglm-dev"
  "hidapi|libhidapi-hidraw0"
  "libusb|libusb-1.0-0"
  "XNNPACK|libxnnpack0"
  "pthreadpool|libpthreadpool0"
  "cpuinfo|libcpuinfo0"
  "oneTBB|libtbb12"
  "Boost|libboost1.74-dev"
  "OpenXR loader|libopenxr-loader1"
  "Vulkan loader|libvulkan1"
  "stb|libstb0"
  "nlohmann/json|nlohmann-json3-dev"
  "OpenSSL|libssl3"
  "libarchive|libarchive13"
  "libzip|libzip4"
  "libv4l|libv4l-0"
  "libglvnd|libglvnd0"
  "libX11|libx11-6"
  "libxcb|libxcb1"
  "libXext|libxext6"
  "libXrandr|libxrandr2"
  "libXi|libxi6"
  "libXtst|libxtst6"
  "libXfixes|libxfixes3"
  "libXdamage|libxdamage1"
  "libXcomposite|libxcomposite1"
  "libXrender|libxrender1"
  "libXRes|libxres1")
set(licence_folder ${CMAKE_BINARY_DIR}/runner/licenses)
set(licence_list "")
foreach(entry IN LISTS licence_entries)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 package)
  set(source /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${source})
    message(WARNING "No licence text for ${name}: ${source} is missing")
    continue()
  endif()
  configure_file(${source} ${licence_folder}/${package} COPYONLY)
  string(APPEND licence_list "${name}\t${package}\n")
endforeach()
# The hand networks' weights, embedded in the engine.
set(hand_weights_licence /usr/share/common-licenses/Apache-2.0)
if(EXISTS ${hand_weights_licence})
  file(READ ${hand_weights_licence} apache_text)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/mediapipe-hands.new
       "MediaPipe Hands models (@mediapipe/hands 0.4.1675469240), Apache-2.0\n\n${apache_text}")
  configure_file(${CMAKE_CURRENT_BINARY_DIR}/mediapipe-hands.new ${licence_folder}/mediapipe-hands
                 COPYONLY)
  string(APPEND licence_list
         "MediaPipe Hands models (@mediapipe/hands 0.4.1675469240)\tmediapipe-hands\n")
endif()
# Written only when it changes, so that a new configuration does not rebuild the resource.
set(licence_list_file ${CMAKE_CURRENT_BINARY_DIR}/licences.tsv)
file(WRITE ${licence_list_file}.new "${licence_list}")
configure_file(${licence_list_file}.new ${licence_list_file} COPYONLY)
set_source_files_properties(${licence_list_file} PROPERTIES QT_RESOURCE_ALIAS licences.tsv)
qt_add_resources(app licence_list PREFIX / FILES ${licence_list_file})
