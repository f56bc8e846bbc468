// A whole session of the web page in headless Chromium or Firefox, against moltivan-headless given
// the same input: setup with "s", the intro left with a key, browsing, a picture and its export, a text with
// F4, a page and its export, Esc out of the viewer, a row and the title band clicked, Esc to quit;
// then the help page from the address, addresses whose escapes do not decode, a file that is not an
// archive dropped on the page, a damaged archive of one's own with a check box's tail, full screen by
// Alt+Enter and by the button, the button bar on a phone's width, and the page opened as a file.
// Every canvas picture must equal the headless snapshot pixel for pixel, the downloads must be the
// headless exports byte for byte, and the page's tones the headless report's. At a window between
// two whole factors (1366 x 768) the canvas, shrunk back, must match the snapshot within the native
// scaled window's limit.
//
// node session.mjs HEADLESS SITE_DIR OUT_DIR
import { execFileSync, spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const [headlessTool, siteDir, outDir, sessionFile] = process.argv.slice(2);
// WEB_BROWSER=firefox plays the session in Firefox; WEB_PRESENT=webgl with the WebGL presenter.
const firefox = process.env.WEB_BROWSER === "firefox";
if (!headlessTool || !siteDir || !outDir || !sessionFile) {
  console.error("usage: node session.mjs HEADLESS SITE_DIR OUT_DIR SESSION_FILE");
  process.exit(2);
}

// The session of tests/e2e_session.txt: a stage name, where the native program's keys go (the page
// has one canvas for both), and the keys; after the keys the canvas settles and is compared with the
// snapshot of the same name.
const steps = fs
  .readFileSync(sessionFile, "utf8")
  .split("\n")
  .filter((line) => line.trim() !== "" && !line.startsWith("#"))
  .map((line) => {
    const [name, , ...keys] = line.trim().split(/\s+/);
    return [name, keys];
  });
const exports = ["KUGELN.PCX", "RASEN.TXT"];

let stage = "start";
class Failure extends Error {}
function fail(message) {
  throw new Failure(message);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "moltivan-web-"));
const cleanups = [() => fs.rmSync(work, { recursive: true, force: true })];
async function cleanup() {
  for (const c of cleanups.reverse()) await c();
}

// The headless run of the same session. The setup's closing message stands only for its 2 s pause,
// the intro runs until a key ends it, and the end picture only for its 3 s.
function headlessScript() {
  const lines = [];
  for (const [name, keys] of steps) {
    if (name === "browser") lines.push("wait 3");
    for (const key of keys)
      lines.push(key.startsWith("click:") ? `click ${key.slice(6).replace(",", " ")}` : `key ${key}`);
    lines.push(name === "device_message" ? "wait 2" : name === "end_picture" ? "wait 2.5" : "idle");
    lines.push(`snap ${name}`);
  }
  return lines.join("\n") + "\n";
}

// An 8-bit RGB or RGBA PNG (as moltivan-headless writes them) as RGBA bytes.
function readPng(file) {
  const data = fs.readFileSync(file);
  let offset = 8, width = 0, height = 0, colourType = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString("latin1", offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error(`${file}: not an 8-bit, non-interlaced PNG`);
      colourType = body[9];
    } else if (type === "IDAT") idat.push(body);
    offset += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colourType];
  if (!channels) throw new Error(`${file}: colour type ${colourType}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let p = line[x];
      if (filter === 1) p += a;
      else if (filter === 2) p += b;
      else if (filter === 3) p += (a + b) >> 1;
      else if (filter === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = p & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4, 255);
  for (let i = 0; i < width * height; i++) for (let k = 0; k < 3; k++) rgba[i * 4 + k] = rows[i * channels + k];
  return { width, height, rgba };
}

// The same hash of RGBA bytes as the page computes of its canvas.
function hashOf(bytes) {
  const words = new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length >> 2);
  let h = 0x811c9dc5;
  for (let i = 0; i < words.length; i++) h = Math.imul(h ^ words[i], 16777619) >>> 0;
  return h;
}
const pageHash = `(() => {
  const image = moltivanPage.shownPixels();
  const d = image.data;
  const words = new Uint32Array(d.buffer, d.byteOffset, d.length >> 2);
  let h = 0x811c9dc5;
  for (let i = 0; i < words.length; i++) h = Math.imul(h ^ words[i], 16777619) >>> 0;
  return image.width + "x" + image.height + ":" + h;
})()`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// moltivan-headless without a script on a copy of archive; the folder of its final snapshot.
function headlessRun(name, tail, archive) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  fs.copyFileSync(archive, path.join(dir, "MOLTIVAN.DAT"));
  spawnSync(headlessTool, ["--dir", dir, "--out", dir, "--", ...tail], { stdio: ["ignore", "ignore", "inherit"] });
  if (!fs.existsSync(path.join(dir, "final.png"))) fail(`moltivan-headless -- ${tail.join(" ")} left no final.png`);
  return dir;
}

async function main() {
  // moltivan-headless plays the session first.
  const headlessDir = path.join(work, "headless-dir"), expected = path.join(work, "headless-out");
  fs.mkdirSync(headlessDir);
  fs.mkdirSync(expected);
  fs.copyFileSync(path.join(siteDir, "MOLTIVAN.DAT"), path.join(headlessDir, "MOLTIVAN.DAT"));
  fs.writeFileSync(path.join(work, "script"), headlessScript());
  execFileSync(headlessTool, ["--dir", headlessDir, "--out", expected, "--script", path.join(work, "script"), "--", "s"],
    { stdio: ["ignore", "ignore", "inherit"] });
  const report = fs.readFileSync(path.join(expected, "report.txt"), "utf8").split("\n");
  if (!report.some((l) => l.endsWith(" end program"))) fail("the headless run did not end: " + report.at(-2));

  // The folder on 127.0.0.1, on a port the server picks.
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", siteDir],
    { stdio: ["ignore", "pipe", "pipe"] });
  cleanups.push(() => server.kill());
  const port = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("the web server did not start: " + text)), 10000);
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const m = /port (\d+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    server.stderr.on("data", () => {});
  });

  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads);
  let browser;
  if (firefox) {
    // Firefox through WebDriver BiDi, with downloads saved without asking or opening the downloads
    // panel (which takes the focus, and with it full screen, from the page), tones without a gesture.
    browser = await puppeteer.launch({ browser: "firefox", executablePath: execFileSync("sh", ["-c", "command -v firefox-esr || command -v firefox"]).toString().trim(),
      headless: true, userDataDir: path.join(work, "profile"), extraPrefsFirefox: {
        "media.autoplay.default": 0, "browser.download.folderList": 2, "browser.download.dir": downloads,
        "browser.download.useDownloadDir": true, "browser.download.alwaysOpenPanel": false, "browser.download.always_ask_before_handling_new_types": false,
        "browser.helperApps.neverAsk.saveToDisk": "application/octet-stream" } });
  } else {
    const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
    const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: path.join(work, "profile") });
  }
  cleanups.push(() => browser.close());
  const page = await browser.newPage();
  const pageErrors = [], missing = [];
  page.on("pageerror", (e) => pageErrors.push(e.message));
  page.on("response", (r) => { if (r.status() >= 400) missing.push(`${r.status()} ${r.url()}`); });
  if (!firefox) {
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  }
  await page.setViewport({ width: 640, height: 512 });
  const startedMinute = Math.floor(Date.now() / 60000);
  const present = process.env.WEB_PRESENT || "";
  await page.goto(`http://127.0.0.1:${port}/${present ? `?present=${present}` : ""}#s`);
  await page.waitForFunction("typeof moltivanPage === 'object' && moltivanPage.frames > 0", { timeout: 20000 });
  if (present === "webgl" && (await page.evaluate("moltivanPage.presentKind()")) !== 1) fail("the page has no WebGL");
  // The stage exactly 640 x 480 below the button bar, whose height depends on the browser's fonts.
  const viewport = { width: 640, height: 512 + 480 - (await page.evaluate("stage.clientHeight")) };
  await page.setViewport(viewport);
  await page.waitForFunction("canvas.clientWidth === 640 && canvas.clientHeight === 480", { timeout: 5000 })
    .catch(() => fail("the canvas is not 640 x 480"));
  await page.focus("#screen");
  const box = await (await page.$("#screen")).boundingBox();

  const keyName = { Enter: "Enter", Esc: "Escape", Space: " ", PgDn: "PageDown", PgUp: "PageUp", Up: "ArrowUp",
    Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight" };

  async function saveCanvas(file) {
    const url = await page.evaluate(() => canvas.toDataURL("image/png"));
    fs.writeFileSync(file, Buffer.from(url.split(",")[1], "base64"));
  }

  // Waits until the canvas shows the snapshot; a canvas that settles on something else fails.
  async function compareCanvas(name, dir = expected) {
    const want = readPng(path.join(dir, `${name}.png`));
    const wanted = `${want.width}x${want.height}:${hashOf(want.rgba)}`;
    let previous = null, settledOn = null;
    // The staged system check takes its time; 40 s is far more than any stage needs.
    for (const deadline = Date.now() + 40000; Date.now() < deadline;) {
      if (pageErrors.length) fail("the page failed: " + pageErrors.join("; "));
      const shown = await page.evaluate(pageHash);
      if (shown === wanted) return;
      if (shown === previous) settledOn = shown;
      previous = shown;
      await sleep(50);
    }
    fs.copyFileSync(path.join(dir, `${name}.png`), path.join(outDir, `${name}-headless.png`));
    await saveCanvas(path.join(outDir, `${name}-web.png`));
    fail(settledOn ? `the canvas differs from the headless snapshot (see ${name}-web.png, ${name}-headless.png)`
      : "the canvas never settled");
  }

  // The page at 1366 x 768: the canvas enlarged twice and shrunk by the browser with filtering. The
  // screenshot, shrunk back to 640 x 480 by averaging, is held to the limit of the native window's
  // test (tests/shell/scaled_window_xvfb.sh says how it was chosen), and must tell a picture moved
  // by one pixel apart.
  async function fractionalScale() {
    stage = "fractional scale";
    await page.setViewport({ width: 1366, height: 768 });
    const shot = path.join(outDir, "fractional-1366x768.png");
    let previous = null;
    for (let i = 0; i < 50; i++) {
      await sleep(100);
      const canvasBox = await (await page.$("#screen")).boundingBox();
      if (canvasBox.width <= 900) continue;
      const bytes = await page.screenshot({ clip: canvasBox, type: "png" });
      if (previous && bytes.equals(previous)) break;
      previous = bytes;
    }
    fs.writeFileSync(shot, previous);
    const shape = await page.evaluate("canvas.width + 'x' + canvas.height + ' shown at ' + canvas.clientWidth + 'x' + canvas.clientHeight");
    const want = path.join(expected, "browser.png"), moved = path.join(work, "moved.png"), shrunk = path.join(outDir, "fractional-shrunk.png");
    execFileSync("convert", [want, "-roll", "+1+0", moved]);
    execFileSync("convert", [shot, "-filter", "Box", "-resize", "640x480!", shrunk]);
    const difference = (a, b) => {
      const r = spawnSync("compare", ["-metric", "MAE", a, b, "null:"], { encoding: "utf8" });
      return Number(/\(([^)]*)\)/.exec(r.stderr)[1]);
    };
    const limit = 0.012, faithful = difference(want, shrunk), off = difference(moved, shrunk);
    console.log(`canvas ${shape}: mean difference ${faithful} from the snapshot, ${off} from it moved by a pixel (limit ${limit})`);
    if (!shape.startsWith("1280x960")) fail(`the canvas is ${shape}, not enlarged twice`);
    if (!(faithful <= limit)) fail("the canvas at 1366 x 768 differs from the snapshot (see fractional-*.png)");
    if (off <= limit) fail("the limit does not tell a picture moved by a pixel");
    await page.setViewport(viewport);
    await page.waitForFunction("canvas.width === 640", { timeout: 5000 }).catch(() => fail("the canvas stayed enlarged"));
    await compareCanvas("browser");
    await page.focus("#screen");
    fs.rmSync(shot);
    fs.rmSync(shrunk);
    console.log(`ok: ${stage}`);
  }

  const statusText = () => page.evaluate("document.getElementById('status').textContent");

  for (const [name, keys] of steps) {
    stage = name;
    if (await page.evaluate("moltivanPage.endedWhy") !== null) fail("the program ended early");
    for (const key of keys) {
      if (key.startsWith("click:")) {
        const [x, y] = key.slice(6).split(",").map(Number);
        // A quarter into the pixel: Firefox rounds the position to whole CSS pixels.
        await page.mouse.click(box.x + ((x + 0.25) * box.width) / 640, box.y + ((y + 0.25) * box.height) / 480);
      } else {
        await page.keyboard.press(keyName[key] || key);
        await sleep(50);
      }
    }
    await compareCanvas(name);
    console.log(`ok: ${name}`);
    if (name === "browser") await fractionalScale();
  }

  stage = "time-spent message";
  await page.waitForFunction("moltivanPage.endedWhy !== null", { timeout: 30000 }).catch(() =>
    fail("the program did not end within 30 s of the last Esc"));
  // A run that spans more clock minutes than the headless one names the minutes it took.
  const minutes = Math.floor(Date.now() / 60000) - startedMinute;
  if (minutes < 2) await compareCanvas("final");
  else console.log(`note: the web run spanned ${minutes} clock minutes; its closing message is not compared`);
  console.log(`ok: ${stage}`);

  stage = "tones";
  const tones = await page.evaluate("moltivanPage.tones.map((t) => t.join(' '))");
  const wantTones = report.filter((l) => / tone /.test(l)).map((l) => l.split(" ").slice(2).join(" "));
  if (tones.join(",") !== wantTones.join(",")) fail(`tones ${tones.join(",")} against headless ${wantTones.join(",")}`);
  // Between tones the audio context rests, so that the page idles after keys as before them.
  await sleep(1000);
  const audio = await page.evaluate("moltivanPage.audio ? moltivanPage.audio.ctx.state : 'none'");
  if (audio !== "suspended") fail(`the audio context is ${audio} a second after the last tone`);
  console.log(`ok: ${stage} (${tones.length})`);

  stage = "exported files";
  for (const file of exports) {
    const got = path.join(downloads, file);
    for (let i = 0; i < 100 && !fs.existsSync(got); i++) await sleep(100);
    if (!fs.existsSync(got)) fail(`no download ${file} (downloads: ${fs.readdirSync(downloads).join(", ")})`);
    if (!fs.readFileSync(got).equals(fs.readFileSync(path.join(headlessDir, file)))) {
      fs.copyFileSync(got, path.join(outDir, `${file}-web`));
      fs.copyFileSync(path.join(headlessDir, file), path.join(outDir, `${file}-headless`));
      fail(`${file} differs`);
    }
  }
  console.log(`ok: ${stage}`);

  // The address's tail starts a new run: "?" shows the help page in the canvas console.
  stage = "help page from the address";
  const runs = await page.evaluate("moltivanPage.runs");
  await page.evaluate(() => { location.hash = "?"; });
  await compareCanvas("final", headlessRun("help", ["?"], path.join(siteDir, "MOLTIVAN.DAT")));
  if ((await page.evaluate("moltivanPage.runs")) !== runs + 1) fail("the new tail did not start one new run");
  console.log(`ok: ${stage}`);

  // An escape that does not decode is left out of the tail, with a line on the page; the run starts.
  for (const hash of ["%", "%zz", "q%E"]) {
    stage = `address #${hash}`;
    const before = await page.evaluate("moltivanPage.runs");
    await page.evaluate((h) => { location.hash = h; }, hash);
    await page.waitForFunction((n) => moltivanPage.runs === n + 1, { timeout: 5000 }, before).catch(() => fail("no new run"));
    if (!(await statusText()).includes(`#${hash}`)) fail(`the page does not name the address: "${await statusText()}"`);
    if (pageErrors.length) fail("the page failed: " + pageErrors.join("; "));
    console.log(`ok: ${stage}`);
  }

  // A file that is not an archive, dropped on the page, is named and changes nothing.
  stage = "not an archive";
  const runsBefore = await page.evaluate("moltivanPage.runs");
  await page.evaluate(() => {
    const files = new DataTransfer();
    files.items.add(new File(["Einkaufsliste: Brot, Milch\r\n"], "NOTIZ.DAT"));
    document.dispatchEvent(new DragEvent("drop", { dataTransfer: files, cancelable: true }));
  });
  await page.waitForFunction("document.getElementById('status').textContent.includes('keine moltivan-Datendatei')",
    { timeout: 5000 }).catch(async () => fail(`no message for a file that is not an archive: "${await statusText()}"`));
  if (!(await statusText()).includes("NOTIZ.DAT: keine moltivan-Datendatei")) fail(`the message: "${await statusText()}"`);
  await sleep(300);
  if ((await page.evaluate("moltivanPage.runs")) !== runsBefore) fail("a file that is not an archive started a run");
  console.log(`ok: ${stage}`);

  // An archive of one's own (here a damaged one, so that its message shows) with the quick start's
  // check box, which replaces the unreadable address.
  stage = "own archive";
  await page.click("#opt-q");
  const own = path.join(work, "upload", "MOLTIVAN.DAT");
  fs.mkdirSync(path.dirname(own));
  const damaged = Buffer.from(fs.readFileSync(path.join(siteDir, "MOLTIVAN.DAT")));
  const font = damaged.indexOf("SCHRIFT.FNT", 0, "latin1");
  if (font < 0 || font > 16 * 256) fail("no SCHRIFT.FNT in the demo archive's index");
  damaged[font + 6] = "X".charCodeAt(0);
  fs.writeFileSync(own, damaged);
  await (await page.$("#file")).uploadFile(own);
  await compareCanvas("final", headlessRun("own", ["q"], own));
  if ((await page.evaluate("location.hash")) !== "#q") fail("the check box did not set the tail");
  if ((await statusText()) !== "") fail(`the page still says "${await statusText()}"`);
  console.log(`ok: ${stage}`);

  stage = "full screen";
  const fullScreen = () => page.evaluate("document.fullscreenElement ? document.fullscreenElement.id : ''");
  await page.focus("#screen");
  await page.keyboard.down("Alt");
  await page.keyboard.press("Enter");
  await page.keyboard.up("Alt");
  await page.waitForFunction("document.fullscreenElement !== null", { timeout: 5000 }).catch(() => {});
  if ((await fullScreen()) !== "stage") fail("Alt+Enter did not switch to full screen");
  await page.keyboard.down("Alt");
  await page.keyboard.press("Enter");
  await page.keyboard.up("Alt");
  await page.waitForFunction("document.fullscreenElement === null", { timeout: 5000 }).catch(() => {});
  if ((await fullScreen()) !== "") fail("Alt+Enter did not leave full screen");
  await page.click("#full");
  await page.waitForFunction("document.fullscreenElement !== null", { timeout: 5000 }).catch(() => {});
  if ((await fullScreen()) !== "stage") fail("the button did not switch to full screen");
  if ((await page.evaluate("document.activeElement.id")) !== "screen") fail("the canvas lost the keys");
  console.log(`ok: ${stage}`);

  // On a phone's 400 px the buttons wrap within the width, and the picture fits below them.
  stage = "narrow screen";
  await page.evaluate("document.exitFullscreen()").catch(() => {});
  await page.setViewport({ width: 400, height: 700 });
  await sleep(300);
  const narrow = await page.evaluate(() => {
    const outside = [...document.querySelectorAll("#bar > *")].filter((e) => e.offsetParent !== null &&
      (e.getBoundingClientRect().left < 0 || e.getBoundingClientRect().right > 400)).map((e) => e.textContent.trim());
    const r = canvas.getBoundingClientRect();
    return { outside, scroll: document.documentElement.scrollWidth, canvas: [r.left, r.right, r.bottom] };
  });
  if (narrow.outside.length || narrow.scroll > 400) fail(`the button bar does not fit: ${JSON.stringify(narrow)}`);
  if (narrow.canvas[0] < 0 || narrow.canvas[1] > 400 || narrow.canvas[2] > 700) fail(`the canvas does not fit: ${narrow.canvas}`);
  console.log(`ok: ${stage}`);

  stage = "favicon";
  const icon = await page.evaluate(async () => {
    const r = await fetch(document.querySelector("link[rel=icon]").href);
    return `${r.status} ${r.headers.get("content-type")}`;
  });
  if (icon !== "200 image/png") fail(`the favicon: ${icon}`);
  if (missing.length) fail(`requests that failed: ${missing.join(", ")}`);
  console.log(`ok: ${stage}`);

  // Opened as a file, the page says in one line that it has to be served.
  stage = "opened as a file";
  const filePage = await browser.newPage();
  await filePage.goto("file://" + path.resolve(siteDir, "index.html"));
  await filePage.waitForFunction("document.getElementById('status').textContent.includes('scripts/web.sh serve')",
    { timeout: 10000 }).catch(() => fail("no line saying that the page must be served"));
  if ((await filePage.evaluate("document.getElementById('status').children.length")) !== 1) fail("more than one line");
  await filePage.close();
  console.log(`ok: ${stage}`);
  console.log("the whole session matches");
}

fs.mkdirSync(outDir, { recursive: true });
try {
  await main();
} catch (e) {
  console.log(`FAIL: stage ${stage}: ${e instanceof Failure ? e.message : e.stack || e}`);
  console.log(`  (files for a person to look at are in ${outDir})`);
  process.exitCode = 1;
} finally {
  await cleanup();
}
