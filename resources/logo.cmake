# The pictures of the power-on screen.
add_bitmap_file(logo 7BB28B99-61BB-11D5-9A5D-0090273FC14D ${CMAKE_SOURCE_DIR}/resources/logo/logo.svg)
add_bitmap_file(prompt_picture 88EAB212-C64F-4DE0-B83C-0DBE614EEACC ${CMAKE_SOURCE_DIR}/resources/logo/prompt.svg)
