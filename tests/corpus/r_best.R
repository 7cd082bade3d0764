# The highest log likelihood R's exact maximum likelihood (stats::arima,
# method "ML") finds for the models of the fit-maximum table, from 20
# random starts and from R's own start; fit_maximum_table.py compares zov
# with these values.  Plain R (stats and parallel only); run from the top
# of the source tree (22 minutes on 6 cores of a loaded machine; the
# last rows, with 20 to 25 missing values or 3,165 months, take the
# longest, and R_BEST_PART shows the rows done as they are done):
#
#     R_BEST_PART=/tmp/r_best.part Rscript tests/corpus/r_best.R > tests/corpus/r_best.tsv
#
# With `--at FILE` it reads the fits of FILE (the columns of r_best.tsv
# that say what is fitted, with `id` and `coef`: zov's ARMA estimates in
# R's order and signs, comma-separated) and writes, per id, R's log
# likelihood at that point (r_at: the ARMA coefficients fixed, the mean
# and the regressors at their maximum for them), the end R reaches from it
# (r_from; R_BEST_FROM=0 leaves it out) and, where column `held` lists
# coefficients (indexes into coef: MA factors of one coefficient that zov
# holds at the bound of the region it estimates in), R's best with those
# fixed at zov's values (r_held: from zov's point and from the 20 starts
# of r_best); fit_maximum_table.py runs it so for every zov build.
#
# Each model (p d q)(P D Q)_s is fitted as (p 0 q)(P 0 Q)_s to the
# explicitly differenced series w (the logarithm first when `log` is 1),
# whose exact Gaussian likelihood (n = length(w), the innovation variance
# at its estimate, the 2 pi term included) is the "Log Likelihood" zov
# lists.  The state-space start is "Rossignol2011", exact also near a
# root at the circle.  A row with a constant (d = 0) fits the mean of w
# (include.mean = TRUE): zov's constant regressor differenced by the
# model's differencing is a constant, so the two are one model.
#
# Regressors (column `reg`, items separated by ";"): `in:NAME` the
# series of tests/corpus/series/NAME.csv on the same dates (zov: a column
# of the data set named in INPUT), `ao:YYYY-MM` an additive outlier and
# `ls:YYYY-MM` a level shift at that month (zov: EVENT AO01MAR1975D,
# LS01FEB1983D); each is differenced as the series is, and given to R as
# xreg.  A level shift is 1 from its date on here and a step of the other
# sign in zov: every model differences seasonally, so the two differ by
# a constant that differencing removes.
#
# Missing values (the series' own empty cells, and those of column
# `blank`: `every:K` empties observations K, 2K, ... of the file, `at:I,J`
# observations I and J, counted from 1): those before the first value and
# after the last are dropped, as zov drops them; zov estimates each one
# inside by an additive-outlier regressor, so R is given the same
# regressor (a 1 at that date, differenced) with the value set to 0.
# Its likelihood is then zov's, the likelihood of the observed values and
# of the value the regressor takes for the missing one, which is not the
# likelihood of the observed values alone that R's Kalman filter gives
# when it skips a missing value.
#
# Starts: the coefficients of each factor (nonseasonal AR, MA, seasonal
# AR, MA) from partial autocorrelations uniform on (-0.95, 0.95) (the
# stationary and invertible region, all of it), set.seed(1) per row; the
# mean and the regressors from R's own start.  optim's limit is 1000
# iterations.
# r_best: the best of 20 such starts; a start whose fit fails counts for
#   nothing.
# r_own: R's own start (init not given).
# r_given: from the start in the `given` column (R's signs, the
#   nonseasonal AR, MA, then the seasonal MA, NA for the mean: R's own),
#   transform.pars = FALSE; NA where none is given.  These starts are
#   near maxima that neither of the others reaches on some rows (found
#   by hand from zov's and R's estimates); the highest of the three is
#   the maximum R knows.
#
# Columns: series (the data set's name in the program), file (the CSV
# file, relative to the source tree), model, log, constant, reg, blank,
# period, n (observations of w), given, r_best, r_own, r_given.

library(parallel)
cores <- as.integer(Sys.getenv("R_BEST_CORES", "6"))

# The rows checked by hand before this table grew: their `given` starts.
known <- read.table(text = "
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
known$reg <- "-"
known$blank <- "-"

# Every corpus series with models of 3 to 7 ARMA coefficients, the
# logarithm on every other row of a series whose values are all above 0.
models <- c("(1,1,1)(0,1,1)", "(2,1,1)(0,1,1)", "(1,1,1)(1,1,1)",
            "(2,1,2)(0,1,1)", "(2,0,1)(1,1,1)", "(3,1,1)(1,1,1)",
            "(3,1,3)(0,1,1)")
files <- sort(list.files("tests/corpus/series", pattern = "\\.csv$"))
grid <- do.call(rbind, lapply(seq_along(files), function(i) {
  f <- file.path("tests/corpus/series", files[i])
  v <- read.csv(f)[[2]]
  positive <- all(v[!is.na(v)] > 0)
  data.frame(series = sub("\\.csv$", "", files[i]), file = f, model = models,
             log = if (positive) (i + seq_along(models)) %% 2 else 0,
             constant = as.integer(grepl("^\\([0-9],0,", models)),
             given = "-", reg = "-", blank = "-", stringsAsFactors = FALSE)
}))

# Regressors and missing values.
extra <- read.table(text = "
series                  model          log constant reg                                  blank
seatbelts_front         (1,1,1)(0,1,1) 1   0        in:seatbelts_petrolprice;ls:1983-02  -
seatbelts_rear          (2,1,1)(0,1,1) 1   0        in:seatbelts_petrolprice;ls:1983-02  -
seatbelts_driverskilled (1,1,1)(1,1,1) 0   0        in:seatbelts_petrolprice;ls:1983-02  -
ukdriverdeaths          (2,1,2)(0,1,1) 1   0        in:seatbelts_petrolprice;ls:1983-02  -
seatbelts_kms           (3,1,1)(0,1,1) 1   0        in:seatbelts_petrolprice             -
seatbelts_vankilled     (1,0,1)(0,1,1) 0   1        ls:1983-02                           -
useconomic_logm1        (2,1,1)(0,1,1) 0   0        in:useconomic_rs                     -
usmacrog_consumption    (1,1,1)(1,1,1) 1   0        in:usmacrog_cpi                      -
usmacrog_gdp            (2,1,2)(0,1,1) 1   0        in:usmacrog_unemp                    -
nino3                   (2,1,1)(1,1,1) 0   0        in:nino34                            -
airpassengers           (2,1,1)(0,1,1) 1   0        ao:1953-03;ls:1956-01                -
ukgas                   (1,1,2)(0,1,1) 1   0        ao:1970-01;ls:1975-01                -
co2                     (2,1,2)(1,1,1) 0   0        ls:1980-01                           -
nottem                  (3,1,3)(0,1,1) 0   0        ao:1930-06                           -
gas                     (2,1,1)(1,1,1) 1   0        ls:1970-01;ao:1980-01                -
usaccdeaths             (1,0,1)(0,1,1) 0   1        ao:1975-01                           -
frozenjuice_price       (2,1,2)(0,1,1) 1   0        ls:1977-01;ao:1981-01                -
dutchsales              (3,1,1)(1,1,1) 1   0        ao:1970-01                           -
johnsonjohnson          (1,1,1)(0,1,1) 1   0        ls:1970-01                           -
tcm_tcm1y               (2,1,1)(0,1,1) 0   0        ls:1979-10;ao:1980-05                -
airpassengers           (3,1,3)(0,1,1) 0   0        -                                    every:7
airpassengers           (2,1,2)(1,1,1) 0   0        -                                    every:7
airpassengers_72        (1,1,1)(0,1,1) 1   0        -                                    every:7
ldeaths                 (1,1,1)(0,1,1) 1   0        -                                    at:10,30,50
co2                     (2,1,2)(0,1,1) 0   0        -                                    every:19
nottem                  (1,1,1)(1,1,1) 0   0        -                                    every:13
ukgas                   (2,1,1)(0,1,1) 1   0        -                                    at:20,21,60
gas                     (2,1,1)(0,1,1) 1   0        -                                    every:25
frozenjuice_price       (1,1,2)(0,1,1) 1   0        -                                    every:31
usmacrog_unemp          (2,1,2)(0,1,1) 0   0        -                                    at:50,100,150
nino34                  (2,1,1)(1,1,1) 0   0        -                                    every:23
seatbelts_kms           (1,1,1)(0,1,1) 1   0        -                                    every:11
usaccdeaths             (1,0,1)(0,1,1) 0   1        -                                    at:13,14
dutchsales              (3,1,1)(0,1,1) 1   0        -                                    every:17
tcm_tcm1y               (2,1,2)(0,1,1) 0   0        -                                    at:100,200,300,301
seatbelts_front         (3,1,3)(0,1,1) 1   0        in:seatbelts_petrolprice;ls:1983-02  every:13
", header = TRUE, stringsAsFactors = FALSE)
extra$file <- file.path("tests/corpus/series", paste0(extra$series, ".csv"))
extra$given <- "-"

cols <- c("series", "file", "model", "log", "constant", "reg", "blank", "given")
rows <- rbind(known[cols], grid[cols], extra[cols])
if (nzchar(Sys.getenv("R_BEST_ROWS")))  # e.g. 1:10, to try a few rows
  rows <- rows[eval(parse(text = Sys.getenv("R_BEST_ROWS"))), ]

# The period from the first two dates (a month or a quarter apart).
period <- function(dates) {
  m <- as.integer(substr(dates[1:2], 6, 7))
  y <- as.integer(substr(dates[1:2], 1, 4))
  if ((12 * y[2] + m[2]) - (12 * y[1] + m[1]) == 3) 4 else 12
}

# What row r fits: w, the regressors (a matrix or NULL), the orders.
prepare <- function(r) {
  d <- read.csv(r$file, stringsAsFactors = FALSE)
  dates <- d[[1]]
  x <- d[[2]]
  if (r$blank != "-") {
    how <- strsplit(r$blank, ":")[[1]]
    at <- if (how[1] == "every") seq(as.integer(how[2]), length(x), by = as.integer(how[2]))
          else as.integer(strsplit(how[2], ",")[[1]])
    x[at] <- NA
  }
  X <- NULL
  if (r$reg != "-") for (item in strsplit(r$reg, ";")[[1]]) {
    kv <- strsplit(item, ":")[[1]]
    month <- substr(dates, 1, 7)
    col <- switch(kv[1],
      "in" = {
        u <- read.csv(file.path("tests/corpus/series", paste0(kv[2], ".csv")),
                      stringsAsFactors = FALSE)
        u[[2]][match(dates, u[[1]])]
      },
      "ao" = as.numeric(month == kv[2]),
      "ls" = as.numeric(month >= kv[2]))
    X <- cbind(X, col)
  }
  if (r$log == 1) x <- log(x)
  seen <- which(!is.na(x))
  keep <- min(seen):max(seen)
  x <- x[keep]
  if (!is.null(X)) X <- X[keep, , drop = FALSE]
  for (i in which(is.na(x))) {
    X <- cbind(X, as.numeric(seq_along(x) == i))
    x[i] <- 0
  }
  s <- period(dates)
  o <- as.integer(strsplit(gsub("[()]", ",", r$model), ",")[[1]][-1])
  o <- o[!is.na(o)]  # p d q P D Q
  dif <- function(v) {
    v <- diff(v, lag = s, differences = o[5])
    if (o[2] > 0) v <- diff(v, differences = o[2])
    v
  }
  w <- dif(x)
  if (!is.null(X)) X <- dif(X)
  list(w = w, X = X, s = s, p = o[1], q = o[3], P = o[4], Q = o[6],
       mean = r$constant == 1)
}

fit <- function(m, init = NULL, fixed = NULL, transform = TRUE)
  arima(m$w, c(m$p, 0, m$q), list(order = c(m$P, 0, m$Q), period = m$s),
        xreg = m$X, include.mean = m$mean, method = "ML", init = init,
        fixed = fixed, transform.pars = transform, SSinit = "Rossignol2011",
        optim.control = list(maxit = 1000))

loglik <- function(f) if (inherits(f, "try-error")) NA else f$loglik

# Partial autocorrelations to the coefficients of 1 - phi_1 B - ...
coefficients <- function(r) {
  phi <- numeric(0)
  for (k in seq_along(r)) phi <- c(phi - r[k] * rev(phi), r[k])
  phi
}

others <- function(m) rep(NA, m$mean + if (is.null(m$X)) 0 else ncol(m$X))

best20 <- function(m) {
  b <- -Inf
  set.seed(1)
  u <- function(k) runif(k, -0.95, 0.95)
  for (i in 1:20) {
    init <- c(coefficients(u(m$p)), -coefficients(u(m$q)),
              coefficients(u(m$P)), -coefficients(u(m$Q)), others(m))
    b <- max(b, loglik(try(fit(m, init), silent = TRUE)), na.rm = TRUE)
  }
  b
}

# R's best with the ARMA coefficients `held` (indexes into arma, R's order
# and signs) fixed at zov's values: zov's held MA roots at the bound of
# the region zov estimates in, the others free, from zov's point and from
# the 20 starts of best20 (their held coefficients replaced by zov's).
held20 <- function(m, arma, held) {
  fixed <- c(rep(NA, length(arma)), others(m))
  fixed[held] <- arma[held]
  b <- loglik(try(fit(m, init = c(arma, others(m)), fixed = fixed,
                      transform = FALSE), silent = TRUE))
  set.seed(1)
  u <- function(k) runif(k, -0.95, 0.95)
  for (i in 1:20) {
    init <- c(coefficients(u(m$p)), -coefficients(u(m$q)),
              coefficients(u(m$P)), -coefficients(u(m$Q)))
    init[held] <- arma[held]
    b <- max(b, loglik(try(fit(m, c(init, others(m)), fixed = fixed,
                               transform = FALSE), silent = TRUE)),
             na.rm = TRUE)
  }
  b
}

given <- function(m, start) {
  if (start == "-") return(NA)
  loglik(try(fit(m, as.numeric(strsplit(start, ",")[[1]]), transform = FALSE),
             silent = TRUE))
}

if (length(commandArgs(TRUE)) == 2 && commandArgs(TRUE)[1] == "--at") {
  at <- read.delim(commandArgs(TRUE)[2], stringsAsFactors = FALSE,
                   colClasses = "character")
  out <- mclapply(seq_len(nrow(at)), function(i) {
    r <- at[i, ]
    m <- prepare(r)
    arma <- as.numeric(strsplit(r$coef, ",")[[1]])
    free <- others(m)
    a <- loglik(try(fit(m, fixed = c(arma, free), transform = FALSE),
                    silent = TRUE))
    b <- if (Sys.getenv("R_BEST_FROM") == "0") NA else
      loglik(try(fit(m, init = c(arma, free)), silent = TRUE))
    if (is.na(b) && Sys.getenv("R_BEST_FROM") != "0")  # a point on the boundary R's transformation refuses
      b <- loglik(try(fit(m, init = c(arma, free), transform = FALSE),
                      silent = TRUE))
    h <- if (is.null(r$held) || r$held == "-") NA else held20(m, arma,
      as.integer(strsplit(r$held, ",")[[1]]))
    sprintf("%s\t%.6f\t%.6f\t%.6f\n", r$id, a, b, h)
  }, mc.cores = cores)
  cat("id\tr_at\tr_from\tr_held\n", unlist(out), sep = "")
} else {
  # The rows in order of their cost (the length of the series times the
  # regressors and missing values, roughly), each written to R_BEST_PART
  # (when set) as soon as it is done, so that a long run shows what it has;
  # the table is written in the rows' own order at the end.
  cost <- sapply(seq_len(nrow(rows)), function(i) {
    m <- prepare(rows[i, ])
    length(m$w) * (1 + if (is.null(m$X)) 0 else ncol(m$X))
  })
  part <- Sys.getenv("R_BEST_PART")
  out <- mclapply(order(cost), function(i) {
    r <- rows[i, ]
    m <- prepare(r)
    line <- sprintf("%s\t%s\t%s\t%d\t%d\t%s\t%s\t%d\t%d\t%s\t%.4f\t%.4f\t%.4f\n",
                    r$series, r$file, r$model, as.integer(r$log),
                    as.integer(r$constant), r$reg, r$blank, m$s, length(m$w),
                    r$given, best20(m), loglik(try(fit(m), silent = TRUE)),
                    given(m, r$given))
    if (nzchar(part)) cat(i, "\t", line, file = part, sep = "", append = TRUE)
    line
  }, mc.cores = cores, mc.preschedule = FALSE)
  out[order(cost)] <- out
  cat("series\tfile\tmodel\tlog\tconstant\treg\tblank\tperiod\tn\tgiven\tr_best\tr_own\tr_given\n",
      unlist(out), sep = "")
}
