/* The floor for a whole run: a minimal C program that writes the bytes of
   taper's transcript for an empty standard input. */
#include <stdio.h>

int main(void) {
  fputs("\nMEASUREMENT OF FEMALE TAPERS WITH TWO SPHERES\n\n", stdout);
  fputs("Diameter of small sphere [0.5] ? ", stdout);
  fflush(stdout);
  getchar();
  fputs("Depth to top of small sphere [2] ? ", stdout);
  fflush(stdout);
  getchar();
  fputs("Diameter of large sphere [0.75] ? ", stdout);
  fflush(stdout);
  getchar();
  fputs("Depth to top of large sphere [1] ? ", stdout);
  fflush(stdout);
  getchar();
  printf("\nTaper half angle = %.4lf deg = %.4lf in/in\n", 8.2132107017381700, 0.14285714285714285);
  printf("Taper included angle = %.4lf deg = %.4lf in/in\n", 16.42642140347634, 0.2857142857142857);
  return 0;
}
