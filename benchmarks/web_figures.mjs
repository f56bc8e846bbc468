// Figures of the web page in headless Chromium: time from navigation to the first intro frame, and
// the CPU of all the browser's processes while the program waits for input and during cross-fades.
// node web_figures.mjs SITE_DIR [SECONDS]
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const siteDir = process.argv[2];
const seconds = Number(process.argv[3] || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "moltivan-web-figures-"));

const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", siteDir],
  { stdio: ["ignore", "pipe", "ignore"] });
const port = await new Promise((resolve) => {
  let text = "";
  server.stdout.on("data", (chunk) => {
    text += chunk;
    const m = /port (\d+)/.exec(text);
    if (m) resolve(Number(m[1]));
  });
});
const base = `http://127.0.0.1:${port}/`;

const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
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

try {
  // Navigation to the first intro frame that is not all black, the first load and four more.
  const starts = [];
  await freshBrowser();
  for (let i = 0; i < 5; i++) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 992 });
    await page.goto(base);
    await page.waitForFunction("typeof moltivanPage === 'object' && moltivanPage.firstPictureAt !== null", { timeout: 20000 });
    starts.push(await page.evaluate("moltivanPage.firstPictureAt"));
    await page.close();
  }
  const later = starts.slice(1).sort((a, b) => a - b);
  console.log(`navigation to the first intro frame: ${starts[0].toFixed(0)} ms on the first load, ` +
    `${later[0].toFixed(0)} to ${later.at(-1).toFixed(0)} ms on the next four`);

  for (const [width, height] of [[1280, 992], [640, 512]]) {
    await freshBrowser();
    const page = await browser.newPage();
    await page.setViewport({ width, height });
    await page.goto(`${base}#q`);
    await page.waitForFunction("typeof moltivanPage === 'object' && moltivanPage.frames > 0");
    await page.focus("#screen");
    await sleep(3000); // the fade-in and the first description
    const size = await page.evaluate("document.getElementById('screen').clientWidth + ' x ' + document.getElementById('screen').clientHeight");

    let t0 = browserTicks(), f0 = await page.evaluate("moltivanPage.frames"), s0 = performance.now();
    await sleep(seconds * 1000);
    let dt = (performance.now() - s0) / 1000;
    console.log(`canvas ${size}: browser waiting for input: ${((100 * (browserTicks() - t0)) / hz / dt).toFixed(1)} % of one core, ` +
      `${((await page.evaluate("moltivanPage.frames")) - f0)} frames sent in ${dt.toFixed(1)} s`);

    t0 = browserTicks(); f0 = await page.evaluate("moltivanPage.frames"); s0 = performance.now();
    for (let i = 0, key = "ArrowDown"; i < (seconds * 10) / 3; i++, key = key === "ArrowDown" ? "ArrowUp" : "ArrowDown") {
      await page.keyboard.press(key);
      await sleep(300);
    }
    dt = (performance.now() - s0) / 1000;
    console.log(`canvas ${size}: description cross-fades (a cursor key every 0.3 s): ` +
      `${((100 * (browserTicks() - t0)) / hz / dt).toFixed(1)} % of one core, ` +
      `${((await page.evaluate("moltivanPage.frames")) - f0)} frames sent in ${dt.toFixed(1)} s`);
    await page.close();
  }
} finally {
  if (browser) await browser.close();
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
