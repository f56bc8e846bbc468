// Figures of the web page in headless Chromium: time from navigation to the first intro frame; the
// CPU of all the browser's processes while the program waits for input before any key, during
// description cross-fades and after the keys, for the page's ways of presenting (and for an earlier
// build of the page, when given), beside the floor: a page that only animates a canvas of the same
// size at 60 Hz. Chromium's own trace then shows where the time goes, thread by thread.
// node web_figures.mjs SITE_DIR [SECONDS] [ROUNDS] [BEFORE_SITE_DIR]
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const siteDir = process.argv[2];
const seconds = Number(process.argv[3] || 10);
const rounds = Number(process.argv[4] || 3);
const beforeDir = process.argv[5] || "";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "moltivan-web-figures-"));

// A folder on 127.0.0.1, on a port the server picks.
const servers = [];
async function serve(dir) {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
    { stdio: ["ignore", "pipe", "ignore"] });
  servers.push(server);
  const port = await new Promise((resolve) => {
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const m = /port (\d+)/.exec(text);
      if (m) resolve(Number(m[1]));
    });
  });
  return `http://127.0.0.1:${port}/`;
}

// The floor: a canvas of the page's size, shown as large as the page shows it, animated at 60 Hz
// with one pixel changed a frame ("pixel") or the whole picture put a frame ("frame"), on a canvas
// as the page makes it or a desynchronized one ("?desync").
fs.mkdirSync(path.join(work, "floor"));
fs.writeFileSync(path.join(work, "floor", "index.html"), `<!doctype html>
<body style="margin:0;background:#000"><canvas id="c" width="640" height="480"
  style="width:1280px;height:960px;image-rendering:pixelated"></canvas><script>
const c = document.getElementById("c").getContext("2d", { alpha: false, desynchronized: location.search === "?desync" });
const image = new ImageData(640, 480);
let n = 0;
window.frames60 = 0;
function step() {
  n++;
  if (location.hash === "#frame") {
    image.data.fill(n & 1 ? 160 : 0);
    c.putImageData(image, 0, 0);
  } else {
    c.fillStyle = n & 1 ? "#a00" : "#00a";
    c.fillRect(320, 240, 1, 1);
  }
  window.frames60++;
  requestAnimationFrame(step);
}
requestAnimationFrame(step);
</script>`);

const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid() === 0) args.push("--no-sandbox");
const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
// A fresh browser for each figure, so that one page's leftovers do not count towards the next.
let browser = null, profiles = 0;
async function freshBrowser() {
  if (browser) await browser.close();
  browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: path.join(work, `profile${profiles++}`) });
}

// CPU ticks of the browser and every process below it.
const hz = Number(execFileSync("getconf", ["CLK_TCK"]).toString());
function browserTicks() {
  const parent = new Map(), ticks = new Map();
  for (const pid of fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(pid, fields[1]);
      ticks.set(pid, Number(fields[11]) + Number(fields[12]));
    } catch { /* the process ended meanwhile */ }
  }
  const root = String(browser.process().pid);
  let sum = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p && p !== "0" && p !== "1"; p = parent.get(p))
      if (p === root) { sum += t; break; }
  }
  return sum;
}
// Per cent of one core the browser takes while f runs.
async function cpuDuring(f) {
  const t0 = browserTicks(), s0 = performance.now();
  await f();
  return (100 * (browserTicks() - t0)) / hz / ((performance.now() - s0) / 1000);
}

async function openPage(url) {
  await freshBrowser();
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  await page.goto(url);
  return page;
}

async function crossFades(page) {
  for (let i = 0, key = "ArrowDown"; i < (seconds * 10) / 3; i++, key = key === "ArrowDown" ? "ArrowUp" : "ArrowDown") {
    await page.keyboard.press(key);
    await sleep(300);
  }
}

// The program's page: idle before any key, cross-fades, and idle after them.
async function programFigures(url) {
  const page = await openPage(url);
  await page.waitForFunction("typeof moltivanPage === 'object' && moltivanPage.frames > 0");
  await page.focus("#screen");
  await sleep(3000); // the fade-in and the first description
  const size = await page.evaluate("canvas.width + ' x ' + canvas.height + ' shown at ' + canvas.clientWidth + ' x ' + canvas.clientHeight");
  const before = await cpuDuring(() => sleep(seconds * 1000));
  const f0 = await page.evaluate("moltivanPage.frames");
  const fades = await cpuDuring(() => crossFades(page));
  const frames = (await page.evaluate("moltivanPage.frames")) - f0;
  await sleep(1000);
  const after = await cpuDuring(() => sleep(seconds * 1000));
  await page.close();
  return { size, before, fades, after, frames };
}

async function floorFigures(url) {
  const page = await openPage(url);
  await sleep(1000);
  const f0 = await page.evaluate("window.frames60");
  const s0 = performance.now();
  const fades = await cpuDuring(() => sleep(seconds * 1000));
  const rate = ((await page.evaluate("window.frames60")) - f0) / ((performance.now() - s0) / 1000);
  await page.close();
  return { size: `640 x 480 shown at 1280 x 960, ${rate.toFixed(0)} frames a second`, fades };
}

// Busy time of each thread of each process in Chromium's trace, per cent of the wall time, while
// f runs: the top-level tasks of the "toplevel" category, by the thread time they took.
async function traceDuring(page, f) {
  const file = path.join(work, "trace.json");
  await page.tracing.start({ path: file, categories: ["toplevel", "__metadata"] });
  const s0 = performance.now();
  await f();
  const wall = (performance.now() - s0) * 1000;
  await page.tracing.stop();
  const events = JSON.parse(fs.readFileSync(file, "utf8")).traceEvents;
  const processes = new Map(), threads = new Map(), busy = new Map();
  for (const e of events) {
    if (e.ph === "M" && e.name === "process_name") processes.set(e.pid, e.args.name);
    if (e.ph === "M" && e.name === "thread_name") threads.set(`${e.pid}/${e.tid}`, e.args.name);
  }
  // Only the outermost tasks count, so that nested ones are not counted twice.
  const open = new Map();
  for (const e of events.filter((e) => e.ph === "X" && e.cat === "toplevel").sort((a, b) => a.ts - b.ts)) {
    const key = `${e.pid}/${e.tid}`;
    if ((open.get(key) || 0) > e.ts) continue;
    open.set(key, e.ts + e.dur);
    busy.set(key, (busy.get(key) || 0) + (e.tdur ?? e.dur));
  }
  const rows = [...busy].map(([key, us]) => [`${processes.get(Number(key.split("/")[0])) || "?"} ${threads.get(key) || key}`, (100 * us) / wall]);
  const byName = new Map();
  for (const [name, share] of rows) byName.set(name, (byName.get(name) || 0) + share);
  return [...byName].filter(([, share]) => share >= 0.3).sort((a, b) => b[1] - a[1])
    .map(([name, share]) => `${name} ${share.toFixed(1)} %`).join(", ");
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = (values) => `${median(values).toFixed(1)} % (${values.map((v) => v.toFixed(1)).join(", ")})`;

try {
  const base = await serve(siteDir);
  const floorBase = await serve(path.join(work, "floor"));
  const beforeBase = beforeDir ? await serve(beforeDir) : "";

  // Navigation to the first intro frame that is not all black, the first load and four more.
  const starts = [];
  await freshBrowser();
  for (let i = 0; i < 5; i++) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 1000 });
    await page.goto(base);
    await page.waitForFunction("typeof moltivanPage === 'object' && moltivanPage.firstPictureAt !== null", { timeout: 20000 });
    starts.push(await page.evaluate("moltivanPage.firstPictureAt"));
    await page.close();
  }
  const later = starts.slice(1).sort((a, b) => a - b);
  console.log(`navigation to the first intro frame: ${starts[0].toFixed(0)} ms on the first load, ` +
    `${later[0].toFixed(0)} to ${later.at(-1).toFixed(0)} ms on the next four`);

  // Name, address, what to measure, and whether Chromium's trace is taken of it afterwards.
  const variants = [
    ["floor: one pixel changed a frame", floorBase + "#pixel", floorFigures, true],
    ["floor: the whole picture put a frame", floorBase + "#frame", floorFigures, false],
    ["floor: one pixel changed a frame, desynchronized canvas", floorBase + "?desync#pixel", floorFigures, true],
    ...(beforeBase ? [["before: the earlier page", beforeBase + "#q", programFigures, false]] : []),
    ["whole frames, desynchronized canvas (?present=full)", base + "?present=full#q", programFigures, false],
    ["changed rows, ordinary canvas (?canvas=sync)", base + "?canvas=sync#q", programFigures, true],
    ["changed rows, canvas at the whole factor (?canvas=whole)", base + "?canvas=whole#q", programFigures, false],
    ["changed rows, desynchronized canvas (the page as it is)", base + "#q", programFigures, true],
    ["WebGL: changed rows of indices, the colours as a uniform (?present=webgl)", base + "?present=webgl#q", programFigures, true],
  ];
  const results = variants.map(() => []);
  // Rounds in turns, so that the machine's load falls on every variant alike.
  for (let round = 0; round < rounds; round++)
    for (const [i, [, url, measure]] of variants.entries()) results[i].push(await measure(url));
  console.log(`CPU of all the browser's processes, per cent of one core; medians of ${rounds} rounds (each round's figure), ${seconds} s each`);
  for (const [i, [name]] of variants.entries()) {
    const r = results[i];
    const idle = r[0].before === undefined ? "" : `; waiting before keys ${figures(r.map((x) => x.before))}, after keys ${figures(r.map((x) => x.after))}`;
    const frames = r[0].frames === undefined ? "" : `, ${median(r.map((x) => x.frames))} frames`;
    const what = r[0].before === undefined ? "animating" : "cross-fades";
    console.log(`${name} [${r[0].size}]: ${what} ${figures(r.map((x) => x.fades))}${frames}${idle}`);
  }

  console.log("Chromium's trace, busy time of each thread (per cent of the wall time, threads under 0.3 % left out)");
  for (const [name, url, measure] of variants.filter((v) => v[3])) {
    const page = await openPage(url);
    if (measure === programFigures) {
      await page.waitForFunction("typeof moltivanPage === 'object' && moltivanPage.frames > 0");
      await page.focus("#screen");
      await sleep(3000);
      console.log(`${name}, cross-fades: ${await traceDuring(page, () => crossFades(page))}`);
    } else {
      await sleep(1000);
      console.log(`${name}: ${await traceDuring(page, () => sleep(seconds * 1000))}`);
    }
    await page.close();
  }
} finally {
  if (browser) await browser.close();
  for (const server of servers) server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
