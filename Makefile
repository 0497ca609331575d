# The front door: `make run` and `make test` each install what is missing, configure and build.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test any-day bench install format-check sanitize-build sanitize clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

# Everything unless told another target (CI: programs-and-tests, every target but the benchmarks).
BUILD_TARGET ?= all
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(BUILD_TARGET)

run: build
	$(BUILD_DIR)/tools/create-default-library || [ $$? -eq 2 ]
	$(BUILD_DIR)/Sources/tessarin-app/tessarin-app

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The tests of days, place moves, logs, embargoes, loans, the archive, the capture and the AI admin,
# run again under faketime on other days: one in mid-year and the last of a February. Monotonic time
# stays real, so that Qt's timers keep time. Fails after the last day when any failed.
ANY_DAY_TESTS = ^(AIAdmin|Archive|Capture|CatalogOpen|CollectionManagement|CollectionStatus|CorrelationTree|DayDates|Embargo|EuropeanaExport|ExportCheck|ExportRunBarText|ExportRunEnd|ExportRuns|LibraryDate|LibraryMirror|LibraryObjectDetail|LibrarySnapshot|LibraryTrash|LidoEvents|LidoRecord|LoanReminder|MetadataFormatYear|MetadataModel|Pairing|PhonePlaceActions|PhysicalArchive|PlaceMoves|PlaceSharing|PlaceTree|PlacesTest|ProblemReport|Problems|ProcedureEntry|Procedures|RecordTabTest|SealLogCounts|SessionTest|SqliteDate|StoreMap|TrashNotice|UndoTakeBack|YearSpan)
ANY_DAYS = "2027-07-01 12:00:00" "2031-02-28 12:00:00"
any-day: build
	failed=""; for day in $(ANY_DAYS); do \
	    echo "On $$day:"; \
	    (cd $(BUILD_DIR) && FAKETIME_NO_CACHE=1 DONT_FAKE_MONOTONIC=1 QT_QPA_PLATFORM=offscreen \
	        faketime "$$day" ctest -R '$(ANY_DAY_TESTS)' --output-on-failure -j $(JOBS)) || failed="$$failed $$day"; \
	done; \
	if [ -n "$$failed" ]; then echo "Failed on:$$failed"; exit 1; fi

# Installs the program, its desktop entry and its icon (under PREFIX, /usr/local unless given),
# tells the desktop that it opens "tessarin:" addresses and lets the icon theme find the icon.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)
	-update-desktop-database $(PREFIX)/share/applications 2>/dev/null
	-gtk-update-icon-cache --quiet --ignore-theme-index $(PREFIX)/share/icons/hicolor 2>/dev/null

# Runs every benchmark to its end, the window ones on the offscreen platform; BENCH_ARGS go to each
# (e.g. BENCH_ARGS=--benchmark_repetitions=3). Fails after the last one when any failed.
BENCH_ARGS ?=
bench: build
	failed=""; for b in $(BUILD_DIR)/bench/*Bench; do \
	    QT_QPA_PLATFORM=offscreen $$b $(BENCH_ARGS) || failed="$$failed $$(basename $$b)"; \
	done; \
	if [ -n "$$failed" ]; then echo "Failed benchmarks:$$failed"; exit 1; fi

# Fails when a tracked source differs from what clang-format makes of it.
format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# The core, catalogue and window libraries and their tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own (the window tests offscreen). Each program
# runs in JOBS parts side by side, the window tests, which take about as long as the other two
# together, in twice as many; any failure or sanitizer report fails, after every part ran.
# SANITIZE_ARGS go to the test programs (e.g. SANITIZE_ARGS=--gtest_filter='Picture*'). The longest
# parts go first, so that the shortest are the last to end and all end together. `make sanitize-build`
# builds them alone. They take the test photographs that BUILD_DIR's test programs kept, drawn alike.
SANITIZER_TESTS = TessarinUITests TessarinCatalogTests TessarinCoreTests
SANITIZER_PARTS = TessarinUITests:2 TessarinCatalogTests TessarinCoreTests
SANITIZE_ARGS ?=
sanitize-build: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DTESSARIN_SANITIZE=ON -DTESSARIN_BENCH=OFF \
	    -DTESSARIN_KEPT_PICTURES_DIR=$(abspath $(BUILD_DIR))/kept-pictures
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target $(SANITIZER_TESTS)

sanitize: sanitize-build
	scripts/run-sanitized $(SANITIZE_DIR) $(JOBS) $(SANITIZER_PARTS) -- $(SANITIZE_ARGS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
