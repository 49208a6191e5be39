/* The floor for a batch: a minimal C program that reads rows of
   id,d1,h1,d2,h2 with fgets and strtod and prints the half and included
   angles of each with printf. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
  char line[65536];
  while (fgets(line, sizeof line, stdin) != NULL) {
    char* p = strchr(line, ',');
    if (p == NULL) continue;
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = strtod(p + 1, &p);
    const double r = v[0] / 2, big_r = v[2] / 2;
    const double s = (big_r - r) / ((v[1] + r) - (v[3] + big_r));
    const double half = asin(s) * 57.295779513082195;
    printf("%.17g,%.17g\n", half, 2 * half);
  }
  return 0;
}
