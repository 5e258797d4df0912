# The image group's cases (cases/image.js).
foreach(case image.round_trip image.missing_ids image.after_nav image.window_closed image.bad_input)
  shell_gtk_case(${case} CHECKS --expect-result)
endforeach()
