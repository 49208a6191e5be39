// Batches whose summaries were worked out apart from the code, in Python
// (float64), from the readings alone: each row's included angle 2 asin((r2 -
// r1) / (h1 + r1 - h2 - r2)), Morse 2's 2 atan(0.59941 / 24), a group's
// value the mean of its rows' angles, and then the definitions of the
// summary's figures.
#ifndef REPORT_TESTS_BATCHES_HPP
#define REPORT_TESTS_BATCHES_HPP

namespace taper::testing {

// 26 bores in 29 rows, P05 three readings and P12 two, held to Morse 2,
// -30" to +20". P20 lies beyond the lower control limit.
inline constexpr const char kCapabilityBatch[] =
    "id,d1,h1,d2,h2\n"
    "P01,0.6,1.6982,0.675,0.1586\n"
    "P02,0.6,1.6984,0.675,0.1588\n"
    "P03,0.6,1.6981,0.675,0.1590\n"
    "P04,0.6,1.6985,0.675,0.1587\n"
    "P05,0.6,1.6983,0.675,0.1589\n"
    "P05,0.6,1.6991,0.675,0.1590\n"
    "P05,0.6,1.6978,0.675,0.1588\n"
    "P06,0.6,1.6980,0.675,0.1586\n"
    "P07,0.6,1.6982,0.675,0.1588\n"
    "P08,0.6,1.6986,0.675,0.1590\n"
    "P09,0.6,1.6979,0.675,0.1587\n"
    "P10,0.6,1.6983,0.675,0.1589\n"
    "P11,0.6,1.6984,0.675,0.1586\n"
    "P12,0.6,1.6981,0.675,0.1588\n"
    "P12,0.6,1.6987,0.675,0.1590\n"
    "P13,0.6,1.6982,0.675,0.1590\n"
    "P14,0.6,1.6985,0.675,0.1587\n"
    "P15,0.6,1.6980,0.675,0.1589\n"
    "P16,0.6,1.6983,0.675,0.1586\n"
    "P17,0.6,1.6982,0.675,0.1588\n"
    "P18,0.6,1.6981,0.675,0.1590\n"
    "P19,0.6,1.6984,0.675,0.1587\n"
    "P20,0.6,1.6996,0.675,0.1589\n"
    "P21,0.6,1.6981,0.675,0.1586\n"
    "P22,0.6,1.6982,0.675,0.1588\n"
    "P23,0.6,1.6983,0.675,0.1590\n"
    "P24,0.6,1.6980,0.675,0.1587\n"
    "P25,0.6,1.6985,0.675,0.1589\n"
    "P26,0.6,1.6982,0.675,0.1586\n";

// The figures of a summary, seconds of arc where they have a unit.
struct ExpectedProcess {
  int n;
  double mean, sigma_within, sigma_overall, cp, cpk, pp, ppk, ucl, lcl;
  // With U = k sqrt((2 u_fixed)^2 + max(s, 2 u_varying)^2 / n) for a group.
  int conforms, does_not_conform, in_doubt;
};

inline constexpr ExpectedProcess kCapabilityBatchFigures{26,
                                                         -0.4581962118083884,
                                                         2.236701972202751,
                                                         2.222467966398747,
                                                         3.725723604171767,
                                                         3.048863381004478,
                                                         3.749585352555852,
                                                         3.068390114220414,
                                                         6.251909704799864,
                                                         -7.1683021284166415,
                                                         13,
                                                         0,
                                                         13};

// Six bores in eight rows, the A5 three readings, held to Morse 2, -30"
// to +20": fewer than 25.
inline constexpr const char kShortBatch[] =
    "A1,0.600,1.6982,0.675,0.1588\n"
    "A2,0.600,1.6990,0.675,0.1590\n"
    "A3,0.600,1.6940,0.675,0.1580\n"
    "A4,0.600,1.7080,0.675,0.1588\n"
    "A5,0.600,1.6982,0.675,0.1588\n"
    "A5,0.600,1.6990,0.675,0.1590\n"
    "A5,0.600,1.6975,0.675,0.1585\n"
    "A6,0.600,1.6982,0.675,0.1560\n";

inline constexpr ExpectedProcess kShortBatchFigures{6,
                                                    -10.887021223928793,
                                                    36.660246399295325,
                                                    30.46637192490715,
                                                    0.22731252928767862,
                                                    0.17378478191241867,
                                                    0.2735256220817218,
                                                    0.20911557638238495,
                                                    99.09371797395718,
                                                    -120.86776042181478,
                                                    1,
                                                    1,
                                                    4};

// 26 readings of one master, all under one id, each a reading of its own:
// against a reference of 2.8614 deg they give bias +0.22396358836357805",
// s = 0.6435482584347235" and a mean of 2.8614622121078788 deg.
inline constexpr const char kMasterReadings[] =
    "M,0.6,1.6982,0.675,0.1588\n"
    "M,0.6,1.6983,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1587\n"
    "M,0.6,1.6981,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1589\n"
    "M,0.6,1.6983,0.675,0.1589\n"
    "M,0.6,1.6982,0.675,0.1588\n"
    "M,0.6,1.6981,0.675,0.1587\n"
    "M,0.6,1.6982,0.675,0.1588\n"
    "M,0.6,1.6983,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1589\n"
    "M,0.6,1.6982,0.675,0.1588\n"
    "M,0.6,1.6981,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1587\n"
    "M,0.6,1.6983,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1589\n"
    "M,0.6,1.6981,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1588\n"
    "M,0.6,1.6983,0.675,0.1587\n"
    "M,0.6,1.6982,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1589\n"
    "M,0.6,1.6981,0.675,0.1589\n"
    "M,0.6,1.6983,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1588\n"
    "M,0.6,1.6982,0.675,0.1587\n";

}  // namespace taper::testing

#endif  // REPORT_TESTS_BATCHES_HPP
