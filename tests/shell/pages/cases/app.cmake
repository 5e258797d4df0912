shell_gtk_case(app.multiple_windows CHECKS --expect-result)
