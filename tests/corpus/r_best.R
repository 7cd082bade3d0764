# The highest log likelihood R's exact maximum likelihood (stats::arima,
# method "ML") finds for the models of the fit-maximum table, from 20
# random starts and from R's own start; fit_maximum_table.py compares zov
# with these values.  Plain R (stats only); run from the top of the source
# tree:
#
#     Rscript tests/corpus/r_best.R > tests/corpus/r_best.tsv
#
# Each model (p d q)(0 1 1)_s is fitted as (p 0 q)(0 0 1)_s to the
# explicitly differenced series w (the logarithm first when `log` is 1),
# whose exact Gaussian likelihood (n = length(w), the innovation variance
# at its estimate, the 2 pi term included) is the "Log Likelihood" zov
# lists.  A row with a constant (d = 0) fits the mean of w
# (include.mean = TRUE): zov's constant regressor differenced by the
# model's differencing is a constant, so the two are one model.
#
# r_best: the best of 20 starts, set.seed(1), the ARMA coefficients
#   uniform on (-0.9, 0.9), the seasonal MA at -0.5 (R's signs), the mean
#   from R's own start; a start R refuses (a nonstationary AR part) or a
#   fit that fails counts for nothing.
# r_own: R's own start (init not given).
# r_given: from the start in the `given` column (R's signs, the seasonal MA
#   last, NA for the mean: R's own), transform.pars = FALSE; NA where
#   none is given.  These starts are near maxima that neither of the
#   others reaches on some rows (found by hand from zov's and R's
#   estimates); the highest of the three is the maximum R knows.
#
# Columns: series (the data set's name in the program), file (the CSV
# file, relative to the source tree), model, log, constant, period, n
# (observations of w), r_best, r_own, r_given.

rows <- read.table(text = "
series                file                                          model          log constant given
ukgas                 tests/corpus/series/ukgas.csv                 (1,0,1)(0,1,1) 0   1 -0.784,0.999,0.102,NA
seatbelts_petrolprice tests/corpus/series/seatbelts_petrolprice.csv (1,1,1)(0,1,1) 0   0 -0.711,0.620,-0.928
tcm_tcm1y             tests/corpus/series/tcm_tcm1y.csv             (2,1,1)(0,1,1) 0   0 -0.294,0.076,0.768,-0.9999
airpassengers         tests/corpus/series/airpassengers.csv         (2,1,1)(0,1,1) 0   0 -
nino3                 tests/corpus/series/nino3.csv                 (2,1,1)(0,1,1) 0   0 1.06,-0.145,-0.99,-0.94
usaccdeaths           tests/corpus/series/usaccdeaths.csv           (1,0,1)(0,1,1) 0   1 -
nino34                tests/corpus/series/nino34.csv                (2,1,2)(0,1,1) 0   0 1.8826,-0.9059,-1.8829,0.8829,-0.9237
usmacrog_cpi          tests/corpus/series/usmacrog_cpi.csv          (2,1,2)(0,1,1) 1   0 1.513,-0.592,-1.254,0.602,-0.889
frozenjuice_price     tests/corpus/series/frozenjuice_price.csv     (2,1,2)(0,1,1) 0   0 1.5252,-0.5789,-1.2607,0.3006,-0.999
useconomic_rs         tests/corpus/series/useconomic_rs.csv         (2,1,1)(0,1,1) 1   0 -
ukgas                 tests/corpus/series/ukgas.csv                 (2,1,2)(0,1,1) 1   0 -
uknondurables         tests/corpus/series/uknondurables.csv         (1,1,2)(0,1,1) 0   0 -
x                     tests/wholerun/data/uk_inflation.csv          (2,1,2)(0,1,1) 1   0 -1.484382491,-0.9553372674,1.588592961,0.9999693484,-0.6903383228
x                     tests/wholerun/data/simulated_212.csv         (2,1,2)(0,1,1) 0   0 -
x                     tests/wholerun/data/us_production.csv         (2,1,2)(0,1,1) 0   0 -
nino3                 tests/corpus/series/nino3.csv                 (1,1,2)(0,1,1) 0   0 -
nino3                 tests/corpus/series/nino3.csv                 (1,1,2)(0,1,1) 1   0 -
seatbelts_vankilled   tests/corpus/series/seatbelts_vankilled.csv   (2,1,2)(0,1,1) 0   0 1.0646,-0.0761,-1.9984,0.9998,-0.9403
", header = TRUE, stringsAsFactors = FALSE)

# The period from the first two dates (a month or a quarter apart).
period <- function(dates) {
  m <- as.integer(substr(dates[1:2], 6, 7))
  y <- as.integer(substr(dates[1:2], 1, 4))
  if ((12 * y[2] + m[2]) - (12 * y[1] + m[1]) == 3) 4 else 12
}

fit <- function(w, p, q, s, mean, init = NULL)
  arima(w, c(p, 0, q), list(order = c(0, 0, 1), period = s),
        include.mean = mean, method = "ML", init = init)

best20 <- function(w, p, q, s, mean) {
  b <- -Inf
  set.seed(1)
  for (i in 1:20) {
    f <- try(fit(w, p, q, s, mean,
                 c(runif(p + q, -0.9, 0.9), -0.5, if (mean) NA)),
             silent = TRUE)
    if (!inherits(f, "try-error")) b <- max(b, f$loglik)
  }
  b
}

own <- function(w, p, q, s, mean) {
  f <- try(fit(w, p, q, s, mean), silent = TRUE)
  if (inherits(f, "try-error")) NA else f$loglik
}

given <- function(w, p, q, s, mean, start) {
  if (start == "-") return(NA)
  init <- as.numeric(strsplit(start, ",")[[1]])
  f <- try(arima(w, c(p, 0, q), list(order = c(0, 0, 1), period = s),
                 include.mean = mean, method = "ML", init = init,
                 transform.pars = FALSE), silent = TRUE)
  if (inherits(f, "try-error")) NA else f$loglik
}

cat("series\tfile\tmodel\tlog\tconstant\tperiod\tn\tr_best\tr_own\tr_given\n")
for (i in seq_len(nrow(rows))) {
  r <- rows[i, ]
  d <- read.csv(r$file, stringsAsFactors = FALSE)
  x <- d[[2]]
  if (r$log == 1) x <- log(x)
  s <- period(d[[1]])
  o <- as.integer(strsplit(gsub("[()]", ",", r$model), ",")[[1]][-1])
  o <- o[!is.na(o)]  # p d q P D Q
  p <- o[1]; dn <- o[2]; q <- o[3]
  w <- diff(x, lag = s)
  if (dn > 0) w <- diff(w, differences = dn)
  mean <- r$constant == 1
  cat(sprintf("%s\t%s\t%s\t%d\t%d\t%d\t%d\t%.4f\t%.4f\t%.4f\n", r$series,
              r$file, r$model, r$log, r$constant, s, length(w),
              best20(w, p, q, s, mean), own(w, p, q, s, mean),
              given(w, p, q, s, mean, r$given)))
}
