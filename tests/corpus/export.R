# Writes the series of the corpus, one CSV each, into series/ beside this
# script: the header is `date,NAME`, the date the first day of the month or
# quarter (YYYY-MM-DD), a missing value an empty cell.  Run from anywhere:
#   Rscript tests/corpus/export.R
# The packages are R's datasets, MASS and boot (recommended packages, in
# every R) and the Debian packages r-cran-forecast, r-cran-aer and
# r-cran-tseries; the series of a package that is not installed are left
# as they are (a line says which).

suppressPackageStartupMessages({
  library(datasets)
  library(boot)
})
have <- function(p) requireNamespace(p, quietly = TRUE)
for (p in c("forecast", "AER", "tseries"))
  if (!have(p)) message("not installed, its series are not written: ", p)

args <- commandArgs(trailingOnly = FALSE)
script <- sub("^--file=", "", args[grep("^--file=", args)])
here <- if (length(script) == 1) dirname(normalizePath(script)) else getwd()
out <- file.path(here, "series")
dir.create(out, showWarnings = FALSE)

if (have("AER"))
  data("UKNonDurables", "DutchSales", "FrozenJuice", "USMacroG",
       package = "AER")
if (have("tseries")) data("nino", "USeconomic", "tcm", package = "tseries")

# name = series; every one a monthly or quarterly ts
corpus <- list(
  airpassengers = AirPassengers,
  ldeaths = ldeaths,
  usaccdeaths = USAccDeaths,
  ukgas = UKgas,
  johnsonjohnson = JohnsonJohnson,
  presidents = presidents,
  seatbelts_front = Seatbelts[, "front"],
  seatbelts_rear = Seatbelts[, "rear"],
  seatbelts_kms = Seatbelts[, "kms"],
  seatbelts_petrolprice = Seatbelts[, "PetrolPrice"],
  sunspot_month = sunspot.month,
  mdeaths = mdeaths,
  fdeaths = fdeaths,
  co2 = co2,
  nottem = nottem,
  austres = austres,
  freeny_y = freeny.y,
  ukdriverdeaths = UKDriverDeaths,
  seatbelts_driverskilled = Seatbelts[, "DriversKilled"],
  seatbelts_vankilled = Seatbelts[, "VanKilled"],
  manaus = boot::manaus
)
if (have("forecast")) corpus$gas <- forecast::gas
if (have("AER")) corpus <- c(corpus, list(
  uknondurables = UKNonDurables,
  dutchsales = DutchSales,
  frozenjuice_price = FrozenJuice[, "price"],
  usmacrog_gdp = USMacroG[, "gdp"],
  usmacrog_consumption = USMacroG[, "consumption"],
  usmacrog_cpi = USMacroG[, "cpi"],
  usmacrog_unemp = USMacroG[, "unemp"]
))
if (have("tseries")) corpus <- c(corpus, list(
  nino3 = nino3,
  nino34 = nino3.4,
  useconomic_logm1 = USeconomic[, "log(M1)"],
  useconomic_rs = USeconomic[, "rs"],
  tcm_tcm1y = tcm[, "tcm1y"]
))
# The first 72 months (six years) of some of them, as NAME_72: short
# series, where the automatic model's choices lie closer together.
for (name in c("airpassengers", "co2", "nottem", "ukdriverdeaths",
               "seatbelts_rear", "seatbelts_kms", "seatbelts_petrolprice",
               "frozenjuice_price", "nino3", "nino34", "dutchsales", "gas"))
  if (!is.null(corpus[[name]]))
    corpus[[paste0(name, "_72")]] <- ts(corpus[[name]][1:72],
                                        start = start(corpus[[name]]),
                                        frequency = 12)

for (name in names(corpus)) {
  x <- corpus[[name]]
  f <- frequency(x)
  stopifnot(f %in% c(4, 12))
  t0 <- tsp(x)[1]
  n <- length(x)
  # periods counted from the start; exact integers, no rounding of time()
  k <- round(t0 * f) + seq_len(n) - 1
  year <- k %/% f
  month <- (k %% f) * (12 / f) + 1
  date <- sprintf("%04d-%02d-01", year, month)
  v <- as.numeric(x)
  # the shortest of 15 to 17 digits that reads back as the same number
  cell <- vapply(v, function(a) {
    if (is.na(a)) return("")
    for (d in 15:17) {
      text <- sprintf(paste0("%.", d, "g"), a)
      if (as.numeric(text) == a) return(text)
    }
    text
  }, "")
  writeLines(c(paste0("date,", name), paste0(date, ",", cell)),
             file.path(out, paste0(name, ".csv")))
}
