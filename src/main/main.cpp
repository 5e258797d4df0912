#include "src/main/run_app.h"

int main(int argc, char** argv) { quvel::run_app(argc, argv); }
