/*
 * Passes the process arguments to the application's entry point and returns its exit code.
 */
#include "app_shell/kestrova_app.h"

int main(int argc, char** argv) { return kestrova::KestrovaApp::main(argc, argv); }
