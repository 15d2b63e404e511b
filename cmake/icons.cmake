# Reelview's icon: resources/reelview.svg is the source; the build renders the hicolor theme's
# PNG sizes from it into the build tree's share/icons/hicolor, which is installed as it stands.
# The program finds them beside its data folder (share/reelview) for its window icon.
include_guard(GLOBAL)

set(REELVIEW_ICON_SIZES 16 22 24 32 48 64 128 256)
set(REELVIEW_HICOLOR_DIR ${CMAKE_BINARY_DIR}/share/icons/hicolor)
set(REELVIEW_ICON_SVG ${PROJECT_SOURCE_DIR}/resources/reelview.svg)

find_program(REELVIEW_RSVG_CONVERT rsvg-convert)
find_program(REELVIEW_IMAGEMAGICK NAMES magick convert)
if(NOT REELVIEW_RSVG_CONVERT AND NOT REELVIEW_IMAGEMAGICK)
    message(FATAL_ERROR "rsvg-convert (librsvg2-bin) or ImageMagick is needed to render the icon")
endif()

set(REELVIEW_ICON_FILES ${REELVIEW_HICOLOR_DIR}/scalable/apps/reelview.svg)
foreach(size ${REELVIEW_ICON_SIZES})
    list(APPEND REELVIEW_ICON_FILES ${REELVIEW_HICOLOR_DIR}/${size}x${size}/apps/reelview.png)
endforeach()

add_custom_command(OUTPUT ${REELVIEW_ICON_FILES}
    COMMAND bash ${PROJECT_SOURCE_DIR}/resources/make_icons.sh ${REELVIEW_ICON_SVG} ${REELVIEW_HICOLOR_DIR}
            ${REELVIEW_ICON_SIZES}
    DEPENDS ${REELVIEW_ICON_SVG} ${PROJECT_SOURCE_DIR}/resources/make_icons.sh
    COMMENT "Rendering the icon's hicolor sizes"
    VERBATIM)
add_custom_target(reelview_icons ALL DEPENDS ${REELVIEW_ICON_FILES})
# The window icon is read from these files at run time.
if(TARGET reelview)
    add_dependencies(reelview reelview_icons)
endif()
