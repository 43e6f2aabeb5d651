import puppeteer from "puppeteer-core";
import fs from "node:fs";
const dir = fs.mkdtempSync("/tmp/ud-");
const b = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, userDataDir: dir,
  args: ["--no-sandbox", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"] });
const site = "/work/wt-web/build/web/site/index.html";
for (const [w, h, name] of [[1280, 800, "desk"], [360, 740, "phone"]]) {
  for (const scheme of ["light", "dark"]) {
    const p = await b.newPage();
    p.on("console", (m) => console.log("console:", m.text()));
    p.on("pageerror", (e) => console.log("pageerror:", String(e)));
    await p.setViewport({ width: w, height: h });
    await p.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
    await p.goto(`file://${site}?b=867254301&at=12`);
    await p.waitForSelector("html[data-ready=true], html[data-failed]", { timeout: 10000 });
    await new Promise((r) => setTimeout(r, 400));
    console.log(name, scheme, await p.evaluate(() => [document.documentElement.dataset.ready, document.getElementById("load-failure").textContent, location.href, document.getElementById("best").textContent]));
    await p.screenshot({ path: `/tmp/shots/${name}-${scheme}.png` });
    await p.close();
  }
}
await b.close();
