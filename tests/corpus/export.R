# Writes the series of the corpus, one CSV each, into series/ beside this
# script: the header is `date,NAME`, the date the first day of the month or
# quarter (YYYY-MM-DD), a missing value an empty cell.  Run from anywhere:
#   Rscript tests/corpus/export.R
# The packages are R's datasets and the Debian packages r-cran-forecast,
# r-cran-aer and r-cran-tseries.

suppressPackageStartupMessages({
  library(datasets)
  library(forecast)
  library(AER)
  library(tseries)
})

args <- commandArgs(trailingOnly = FALSE)
script <- sub("^--file=", "", args[grep("^--file=", args)])
here <- if (length(script) == 1) dirname(normalizePath(script)) else getwd()
out <- file.path(here, "series")
dir.create(out, showWarnings = FALSE)

data("UKNonDurables", "DutchSales", "FrozenJuice", "USMacroG", package = "AER")
data("nino", "USeconomic", "tcm", package = "tseries")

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
  gas = forecast::gas,
  uknondurables = UKNonDurables,
  dutchsales = DutchSales,
  frozenjuice_price = FrozenJuice[, "price"],
  usmacrog_gdp = USMacroG[, "gdp"],
  usmacrog_consumption = USMacroG[, "consumption"],
  usmacrog_cpi = USMacroG[, "cpi"],
  usmacrog_unemp = USMacroG[, "unemp"],
  nino3 = nino3,
  nino34 = nino3.4,
  useconomic_logm1 = USeconomic[, "log(M1)"],
  useconomic_rs = USeconomic[, "rs"],
  tcm_tcm1y = tcm[, "tcm1y"]
)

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
