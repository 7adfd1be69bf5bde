// Stands in for the main program in the log uploader's tests: its executable carries the main
// program's file name. It only sleeps until a test ends it (at most five minutes, so a test that dies
// leaves nothing behind for long).
#include <unistd.h>

int main() {
    ::sleep(300);
    return 0;
}
