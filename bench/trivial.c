/* The yardstick for whole-process timings: a static program that only prints one line. */
#include <stdio.h>

int main(void) {
    puts("[R]");
    return 0;
}
